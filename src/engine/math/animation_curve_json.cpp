/*
 * Turns a JSON list into keys and leaves sorting to the AnimationCurve constructor; anything but
 * an array gives an empty curve.
 */
#include "engine/math/animation_curve_json.h"

#include <vector>

namespace engine {

AnimationCurve AnimationCurveFromJson(const nlohmann::json& keys) {
  std::vector<Keyframe> frames;
  if (keys.is_array()) {
    for (const auto& k : keys) {
      if (!k.is_array() || k.size() < 2 || !k[0].is_number() || !k[1].is_number()) continue;
      // Tangents count only as a pair: with one missing or not a number, both stay 0.
      if (k.size() >= 4 && k[2].is_number() && k[3].is_number())
        frames.emplace_back(k[0].get<float>(), k[1].get<float>(), k[2].get<float>(),
                            k[3].get<float>());
      else
        frames.emplace_back(k[0].get<float>(), k[1].get<float>());
    }
  }
  return AnimationCurve(std::move(frames));
}

}  // namespace engine
