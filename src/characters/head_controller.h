#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"

namespace engine {
class Animator;
class SceneObject;
}  // namespace engine

namespace Core {

class Character;
class Expressions;

// Gives a standing or sitting character a living head: through the animator's look-at IK the head
// glides towards a look point that changes every few seconds -- a random spot ahead while idle, a
// spot around the camera (the learner's eyes) while the character talks -- and it works out how
// far the eyelids close for the height of the gaze. Rigs use it to make a character look at a
// given point.
class HeadController : public engine::Component {
 public:
  // --- scene settings
  engine::Ref<engine::SceneObject> head;  // the head bone; the animator's head bone when unset
  bool lookAroundFromStart = true;
  std::string eyelidBlendshapeName_Left = "Blink_Left";
  std::string eyelidBlendshapeName_Right = "Blink_Right";
  bool Sitting = false;  // sitting characters put the whole head and eyes into the look
  float turnTime = 1.0f;
  float turnTimeMin = 0.25f;
  float turnTimeMax = 2.0f;
  float animatedBlend = 0.0f;  // current look-at weight
  float blendTarget = 1.0f;
  // Ranges (minimum, maximum) of the random offsets, in metres.
  engine::Vector2 lookAtSeed{-0.2f, 0.2f};
  engine::Vector2 idleSeedVertical{-2.0f, 0.5f};
  engine::Vector2 idleSeedHorizontal{-5.0f, 1.0f};
  float focusDistance = 10.0f;  // how far ahead the idle look point lies

  // Enable: starts looking around (from a point straight ahead unless it already was);
  // disable: the head glides back to its animation and no new points are chosen.
  void LookAround(bool enable);
  // Looks at `pos`. A seeded look (a small random height offset, then wandering on) is ignored
  // within the 1 to 3 s after the previous look; an unseeded one always holds the point.
  void LookAt(const engine::Vector3& pos, bool seedPosition, float turnTime);
  void SetSeedSizes(const engine::Vector2& idleSeedHorizontal,
                    const engine::Vector2& idleSeedVertical, const engine::Vector2& lookAtSeed);

  // How far the eyelids close for a look point at `lookHeight` seen from a head at `headHeight`:
  // 5 for a gaze under 10 degrees; beyond it looking up opens them (5 less a unit per degree),
  // looking down closes them (a unit per degree over 10, from 0). Not clamped.
  static float EyelidOffsetFor(float lookHeight, float headHeight, float focusDistance);

  const engine::Vector3& RandomLookTarget() const { return randomLookTarget_; }
  const engine::Vector3& LookPoint() const { return lookAt_; }
  bool IsLookingAround() const { return isLookingAround_; }
  bool ShouldReseed() const { return shouldReseed_; }
  double NextLookChange() const { return nextLookChange_; }
  // This frame's eyelid offset, for the face's two eyelid shapes (their minimum level).
  float EyelidOffset() const { return eyelidOffset_; }
  engine::Vector3 HeadPosition() const;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void IKPass(int layer);
  void ChooseLookPoint(double now);

  engine::Ref<engine::Animator> animator_;
  engine::Ref<Character> character_;
  engine::Ref<Expressions> expressions_;
  int ikListener_ = 0;
  engine::Vector3 randomLookTarget_{0, 0, 0};
  engine::Vector3 lookAt_{0, 0, 0};
  engine::Vector3 headVelocity_{0, 0, 0};
  float blendSpeed_ = 0;
  double nextLookChange_ = 0;
  double nextSeedTime_ = 0;
  bool isLookingAround_ = false;
  bool shouldReseed_ = false;
  float eyelidOffset_ = 0;
};

}  // namespace Core
