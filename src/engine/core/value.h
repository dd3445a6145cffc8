#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/sprite.h"

namespace engine {

// A dynamically typed value: carries payloads and property values whose type
// is only known at run time.
class Value {
 public:
  enum class Kind { None, Bool, Int32, Int64, Float, Double, Text, Color, Vector2, Vector3, Sprite, Object };

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool v) : data_(v) {}
  Value(int v) : data_(static_cast<std::int32_t>(v)) {}
  Value(std::int64_t v) : data_(v) {}
  Value(float v) : data_(v) {}
  Value(double v) : data_(v) {}
  Value(const char* v) : data_(std::string(v)) {}
  Value(std::string v) : data_(std::move(v)) {}
  Value(const engine::Color& v) : data_(v) {}
  Value(const engine::Vector2& v) : data_(v) {}
  Value(const engine::Vector3& v) : data_(v) {}
  Value(SpritePtr v) : data_(std::move(v)) {}
  Value(Ref<engine::Object> v) : data_(std::move(v)) {}
  template <class T>
    requires std::is_base_of_v<engine::Object, T>
  Value(T* v) : data_(Ref<engine::Object>(v)) {}

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool IsNone() const { return kind() == Kind::None; }
  bool IsNumber() const;
  // The run-time type name as the framework writes it ("Int32", "Single", "String"...).
  std::string TypeName() const;

  template <class T>
  bool Is() const {
    return std::holds_alternative<T>(data_);
  }
  template <class T>
  const T& Get() const {
    return std::get<T>(data_);
  }
  template <class T>
  const T* TryGet() const {
    return std::get_if<T>(&data_);
  }

  // Conversions in the framework's rules; they throw std::invalid_argument
  // (format) or std::out_of_range (overflow) when the value does not convert.
  bool ToBool() const;
  std::int32_t ToInt32() const;  // floats round half to even
  std::int64_t ToInt64() const;
  double ToDouble() const;
  float ToFloat() const { return static_cast<float>(ToDouble()); }
  // Text in the current culture; none gives "".
  std::string ToString() const;

  friend bool operator==(const Value& a, const Value& b);

 private:
  std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string,
               engine::Color, engine::Vector2, engine::Vector3, SpritePtr, Ref<engine::Object>>
      data_;
};

}  // namespace engine
