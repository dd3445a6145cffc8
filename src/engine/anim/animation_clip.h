#pragma once

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/math/animation_curve.h"

namespace engine {

// An authored animation of one object's pose: key-framed curves of its local
// position and local Euler angles (degrees), each axis a curve of its own. An
// axis without keys is left as it is, so a pan may animate the rotation only.
struct AnimationClip {
  std::string name;
  // Seconds; the time of the last key when the asset gives none.
  float length = 0;
  AnimationCurve positionX, positionY, positionZ;
  AnimationCurve rotationX, rotationY, rotationZ;

  // Puts `transform` at the clip's pose at `time` (clamped to the clip).
  void SampleInto(Transform& transform, float time) const;

  // The asset form:
  //   {"length": 8, "position": {"x": [[0, 1.5], [8, -1.5]], ...},
  //    "rotation": {"y": [[0, -30, 0, 0], [8, 30, 0, 0]]}}
  // a key being [time, value] (straight segments) or [time, value, inTangent,
  // outTangent]. A malformed asset is refused with an error naming `source`.
  static std::optional<AnimationClip> FromJson(const nlohmann::json& json, std::string_view source);
  // A clip asset below the content's resources ("camera/GalleyPan"); an error
  // is logged when it is missing or malformed.
  static std::shared_ptr<const AnimationClip> Load(std::string_view resourcePath);
};

// Plays animation clips on its own object: clips are added under a name, one
// is the default, and a clip that is played advances in scaled time until its
// length has passed, then holds its last pose and stops.
class AnimationPlayer : public Component {
 public:
  // Adds or replaces the clip under `name`; a null clip is refused.
  bool AddClip(std::shared_ptr<const AnimationClip> clip, const std::string& name);
  bool HasClip(std::string_view name) const;
  // The clip that Play() without a name plays; false when there is none of that name.
  bool SetDefaultClip(const std::string& name);
  const std::string& defaultClip() const { return defaultClip_; }

  // Starts the clip from its beginning and poses the object at once; false
  // (with a warning) when there is no clip of that name.
  bool Play(const std::string& name);
  bool Play();
  void Stop();
  bool isPlaying() const { return playing_ != nullptr; }
  // Seconds into the clip that plays (0 when none).
  float time() const { return time_; }

  void Update() override;

 private:
  std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips_;
  std::string defaultClip_;
  std::shared_ptr<const AnimationClip> playing_;
  float time_ = 0;
};

}  // namespace engine
