#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math_types.h"

namespace engine {

// The four limbs whose inverse-kinematics goals an animator exposes.
enum class AvatarIKGoal : int { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

// The kinds of value an animator parameter holds.
enum class AnimatorParameterType : int { Float = 0, Int = 1, Bool = 2, Trigger = 3 };

// The animation state of a character, as far as code drives it: named
// parameters (float, integer, bool and trigger) that the animation graph
// would read, the inverse-kinematics goals of its limbs (position, rotation
// and their weights) and an IK pass that the frame loop runs once per layer in
// its animation phase, in which listeners place the goals. Nothing is posed:
// parameters and goals are data that tests and the rig read.
class Animator : public Component {
 public:
  struct Parameter {
    AnimatorParameterType type = AnimatorParameterType::Float;
    float floatValue = 0;
    int intValue = 0;
    bool boolValue = false;  // also a trigger's "set"
  };
  using ParameterMap = std::map<std::string, Parameter, std::less<>>;

  struct IKGoalState {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    float positionWeight = 0;
    float rotationWeight = 0;
  };

  using IKPassListener = std::function<void(int layerIndex)>;

  Animator() = default;
  // Settings and parameters only: goals and listeners belong to the original.
  Animator(const Animator& other);
  ~Animator() override;

  // Parameters. There is no animation graph to declare them, so a parameter
  // comes into being with its first write and keeps that type: a write of
  // another type to the same name is refused with a warning naming it, as it
  // would be an authoring mistake. Reading a name that does not exist, or
  // with the getter of another type, gives 0 or false.
  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  int GetInteger(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  bool GetBool(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  // A trigger stays set until reset; whatever plays the transition resets it.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;
  // Null when there is no parameter of that name.
  const Parameter* FindParameter(std::string_view name) const;
  const ParameterMap& Parameters() const { return parameters_; }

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
  // The parameter of that name, made with that type when missing; null (with
  // a warning) when the name holds another type.
  Parameter* Writable(std::string_view name, AnimatorParameterType type);
  const Parameter* Readable(std::string_view name, AnimatorParameterType type) const;

  ParameterMap parameters_;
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
