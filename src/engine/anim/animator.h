#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math_types.h"

namespace engine {

// The four limbs whose inverse-kinematics goals an animator exposes.
enum class AvatarIKGoal : int { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

// The animation state of a character, as far as code drives it: the
// inverse-kinematics goals of its limbs (position, rotation and their weights)
// and an IK pass that the frame loop runs once per layer in its animation
// phase, in which listeners place the goals. Nothing is posed: the goals are
// data that tests and the rig read.
class Animator : public Component {
 public:
  struct IKGoalState {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    float positionWeight = 0;
    float rotationWeight = 0;
  };

  using IKPassListener = std::function<void(int layerIndex)>;

  Animator() = default;
  // Settings only: goals and listeners belong to the original.
  Animator(const Animator& other);
  ~Animator() override;

  int layerCount() const { return layerCount_; }
  void SetLayerCount(int count);  // at least 1

  // Goal values; a goal outside the four limbs reads as a neutral goal and
  // ignores writes.
  Vector3 GetIKPosition(AvatarIKGoal goal) const { return Goal(goal).position; }
  void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
  Quaternion GetIKRotation(AvatarIKGoal goal) const { return Goal(goal).rotation; }
  void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
  float GetIKPositionWeight(AvatarIKGoal goal) const { return Goal(goal).positionWeight; }
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);  // clamped to 0..1
  float GetIKRotationWeight(AvatarIKGoal goal) const { return Goal(goal).rotationWeight; }
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);  // clamped to 0..1
  const IKGoalState& Goal(AvatarIKGoal goal) const;

  // Listeners of the IK pass, called once per layer in the order added. A
  // listener may remove itself (or others) while being called.
  int AddIKPassListener(IKPassListener listener);
  void RemoveIKPassListener(int id);

  // One IK pass over every layer (the frame loop calls this for every active
  // and enabled animator).
  void RunIKPass();

  void OnEnable() override;
  void OnDisable() override;

 private:
  static bool ValidGoal(AvatarIKGoal goal);
  IKGoalState* MutableGoal(AvatarIKGoal goal);

  int layerCount_ = 1;
  std::array<IKGoalState, 4> goals_{};
  struct ListenerEntry {
    int id;
    IKPassListener listener;
  };
  std::vector<ListenerEntry> listeners_;
  int nextListenerId_ = 1;
};

}  // namespace engine
