/*
 * Gives each type held by an observable the same four operations: Equal decides whether two values
 * count as the same, ToValue packs one for a notification, FromValue unpacks it, and TypeName
 * supplies the wording of cast errors. The primary template relies on ==; the specialisations
 * replace it where floats, colours, text or sprites need their own rule for equality or for null.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/sprite.h"
#include "engine/core/value.h"
#include "foundation/invalid_cast_exception.h"

namespace Core::PropertyBindingSystem {

// How a contained type of an observable compares, travels in a notification
// and comes back out of one. FromValue is a strict cast: a value of another
// type throws InvalidCastException; a null value gives the default only to
// types that can be empty (text, sprites, objects, dynamic values).
template <class T>
struct ObservableValueTraits {
  static bool Equal(const T& a, const T& b) { return a == b; }
  static engine::Value ToValue(const T& v) {
    // A type that engine::Value cannot be built from still compiles here, but travels as an empty
    // value.
    if constexpr (std::is_constructible_v<engine::Value, const T&>) {
      return engine::Value(v);
    } else {
      return {};
    }
  }
  static T FromValue(const engine::Value& v) {
    if constexpr (std::is_same_v<T, engine::Value>) {
      return v;
    } else {
      // TryGet gives a pointer into v or null, so the value is copied out before v can go away.
      if (const T* held = v.TryGet<T>()) return *held;
      throw InvalidCastException("Unable to cast a " + v.TypeName() + " to " + TypeName());
    }
  }
  static std::string TypeName() {
    if constexpr (std::is_same_v<T, engine::Value>) return "Object";
    // Needs a T that can be default-constructed and put into an engine::Value, which FromValue
    // depends on for its error message.
    return engine::Value(T{}).TypeName();
  }
};

// With == alone, setting NaN twice would count as a change each time, because NaN is unequal to
// itself.
template <>
struct ObservableValueTraits<float> {
  // 0 equals -0 (plain comparison) and NaN equals NaN.
  static bool Equal(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
  static engine::Value ToValue(float v) { return engine::Value(v); }
  static float FromValue(const engine::Value& v) {
    if (const float* held = v.TryGet<float>()) return *held;
    throw InvalidCastException("Unable to cast a " + v.TypeName() + " to Single");
  }
  static std::string TypeName() { return "Single"; }
};

template <>
struct ObservableValueTraits<engine::Color> {
  // Channels go through the float rule, so two colours with NaN in the same channel can be equal.
  // There is no tolerance: alpha 1 and 0.5 differ, and so would any smaller step.
  static bool Equal(const engine::Color& a, const engine::Color& b) {
    return ObservableValueTraits<float>::Equal(a.r, b.r) &&
           ObservableValueTraits<float>::Equal(a.g, b.g) &&
           ObservableValueTraits<float>::Equal(a.b, b.b) &&
           ObservableValueTraits<float>::Equal(a.a, b.a);
  }
  static engine::Value ToValue(const engine::Color& v) { return engine::Value(v); }
  static engine::Color FromValue(const engine::Value& v) {
    if (const auto* held = v.TryGet<engine::Color>()) return *held;
    throw InvalidCastException("Unable to cast a " + v.TypeName() + " to Color");
  }
  static std::string TypeName() { return "Color"; }
};

template <>
struct ObservableValueTraits<std::string> {
  static bool Equal(const std::string& a, const std::string& b) { return a == b; }
  static engine::Value ToValue(const std::string& v) { return engine::Value(v); }
  static std::string FromValue(const engine::Value& v) {
    // Null becomes an empty text, so null and "" cannot be told apart after the cast.
    if (v.IsNone()) return {};
    if (const auto* held = v.TryGet<std::string>()) return *held;
    throw InvalidCastException("Unable to cast a " + v.TypeName() + " to String");
  }
  static std::string TypeName() { return "String"; }
};

template <>
struct ObservableValueTraits<engine::SpritePtr> {
  // The same asset, not an equal-looking one.
  static bool Equal(const engine::SpritePtr& a, const engine::SpritePtr& b) {
    return a.get() == b.get();
  }
  // A null pointer is sent as an empty value, not as a value holding a null sprite, so IsNone() is
  // true for listeners and FromValue turns it back into nullptr.
  static engine::Value ToValue(const engine::SpritePtr& v) {
    return v ? engine::Value(v) : engine::Value();
  }
  static engine::SpritePtr FromValue(const engine::Value& v) {
    if (v.IsNone()) return nullptr;
    if (const auto* held = v.TryGet<engine::SpritePtr>()) return *held;
    throw InvalidCastException("Unable to cast a " + v.TypeName() + " to Sprite");
  }
  static std::string TypeName() { return "Sprite"; }
};

}  // namespace Core::PropertyBindingSystem
