#pragma once

#include <nlohmann/json.hpp>

#include "engine/math/animation_curve.h"

namespace engine {

// A curve from a scene file's list of keys, each [time, value] or
// [time, value, inTangent, outTangent]; malformed keys are skipped.
AnimationCurve AnimationCurveFromJson(const nlohmann::json& keys);

}  // namespace engine
