#pragma once

#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "engine/core/math_types.h"
#include "engine/core/type_registry.h"
#include "engine/math/animation_curve.h"

namespace Core {

// What the two colour flashes share: a blink runs in periods of this length, and in each the
// chosen channels follow the curve while the others keep their base.
inline constexpr float kFlashPeriod = 2.0f;

inline engine::Color FlashChannels(const engine::Color& base, float v, bool flashR, bool flashG,
                                   bool flashB, float alpha) {
  return engine::Color(flashR ? v : base.r, flashG ? v : base.g, flashB ? v : base.b, alpha);
}

// The scene fields of a flash: "blinkCurve" as [[time, value], ...] (straight between the keys),
// "flashR", "flashG", "flashB" and "blinkFromStart".
template <class T>
engine::TypeRegistry::Builder<T> RegisterFlashFields(engine::TypeRegistry::Builder<T> builder) {
  builder
      .Field("blinkCurve",
             [](T& flash, const nlohmann::json& v) {
               std::vector<engine::Keyframe> keys;
               if (v.is_array()) {
                 for (const auto& k : v) {
                   if (k.is_array() && k.size() >= 2 && k[0].is_number() && k[1].is_number())
                     keys.emplace_back(k[0].get<float>(), k[1].get<float>());
                 }
               }
               flash.blinkCurve = engine::AnimationCurve(std::move(keys));
             })
      .Field("flashR", &T::flashR)
      .Field("flashG", &T::flashG)
      .Field("flashB", &T::flashB)
      .Field("blinkFromStart", &T::blinkFromStart);
  return builder;
}

}  // namespace Core
