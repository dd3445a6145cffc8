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

// The humanoid bones that code turns or reads; each maps to a named descendant
// transform of the animator's object.
enum class HumanBodyBones : int {
  Head = 0,
  LeftEye = 1,
  RightEye = 2,
  LeftHand = 3,
  RightHand = 4
};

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
    float dampVelocity = 0;  // state of the damped float writes
  };
  using ParameterMap = std::map<std::string, Parameter, std::less<>>;

  // A limb's goal. Like the look-at it is held for one IK pass: every pass starts with both
  // weights at 0, so a limb is pinned only while a listener sets its goal in each pass, and goes
  // back to its animation in the first pass in which nobody does. Position and rotation stay
  // until written again; without weight they move nothing.
  struct IKGoalState {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    float positionWeight = 0;
    float rotationWeight = 0;
  };

  // Where a limb ends up after the pass: its animated pose (the hand's bone, else the animator's
  // object; a foot has no bone here) moved towards its goal by the goal's weights.
  struct LimbPose {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
  };

  // Look-at IK of the head: weights 0..1 (overall, body, head, eyes, clamp)
  // and the point looked at. It lasts one IK pass: every pass starts with the
  // overall weight at 0, so a rig that stops setting it hands the head back to
  // its animation.
  struct LookAtState {
    float weight = 0;
    float bodyWeight = 0;
    float headWeight = 1;
    float eyesWeight = 0;
    float clampWeight = 0.5f;
    Vector3 position{0, 0, 0};
  };

  // Headless there are no clips, so the walk's motion is made from the
  // locomotion parameters: each frame moves forward by "Speed" x
  // forwardSpeed metres a second and turns about up by "Angle" x turnRate
  // degrees a second. Off unless set.
  struct Locomotion {
    bool enabled = false;
    float forwardSpeed = 1.0f;  // metres a second per unit of "Speed"
    float turnRate = 1.0f;      // degrees a second per unit of "Angle"
  };

  using IKPassListener = std::function<void(int layerIndex)>;
  // Receives the frame's motion instead of the body; it reads deltaPosition()
  // and deltaRotation().
  using RootMotionHandler = std::function<void()>;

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
  // Moves the float towards `value` by critically damped smoothing over
  // `dampTime` for a frame of `deltaTime`; the smoothing state is the
  // parameter's. A damp time of 0 or less sets the value at once.
  void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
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
  // The limb's pose as this pass leaves it (see LimbPose); the body's pose for an unknown goal.
  LimbPose SolvedPose(AvatarIKGoal goal) const;

  // Whether a layer runs the IK pass (all do unless switched off); a layer outside the count
  // reads as off. A negative layer ignores writes.
  bool IKPassEnabled(int layerIndex) const;
  void SetIKPassEnabled(int layerIndex, bool enabled);

  // Look-at IK, read by tests and the presenter; valid for the current pass.
  void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1,
                       float eyesWeight = 0, float clampWeight = 0.5f);
  void SetLookAtPosition(const Vector3& position) { lookAt_.position = position; }
  const LookAtState& LookAt() const { return lookAt_; }

  // Humanoid bones: the descendant of that name, null without one.
  void SetBoneName(HumanBodyBones bone, std::string name);
  const std::string& BoneName(HumanBodyBones bone) const;
  Transform* GetBoneTransform(HumanBodyBones bone) const;

  // Root motion.
  Locomotion locomotion;
  // The motion of the last root-motion step (world space, rotation about up).
  const Vector3& deltaPosition() const { return deltaPosition_; }
  const Quaternion& deltaRotation() const { return deltaRotation_; }
  // One handler; null lets the motion move the body.
  void SetRootMotionHandler(RootMotionHandler handler) { rootMotionHandler_ = std::move(handler); }
  bool HasRootMotionHandler() const { return static_cast<bool>(rootMotionHandler_); }
  // One root-motion step for a frame of `deltaTime` (the frame loop calls it
  // before the IK pass for every active and enabled animator with locomotion).
  void RunRootMotion(float deltaTime);

  // Listeners of the IK pass, called once per layer that runs it, in the order added. A
  // listener may remove itself (or others) while being called.
  int AddIKPassListener(IKPassListener listener);
  void RemoveIKPassListener(int id);

  // One IK pass over every layer that runs it (the frame loop calls this for every active and
  // enabled animator). It first releases the look-at and every limb goal (weights to 0).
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
  LookAtState lookAt_{};
  std::array<std::string, 5> boneNames_{"Head", "LeftEye", "RightEye", "LeftHand", "RightHand"};
  // Layers whose IK pass is switched off.
  std::vector<int> ikPassOff_;
  Vector3 deltaPosition_{0, 0, 0};
  Quaternion deltaRotation_{1, 0, 0, 0};
  RootMotionHandler rootMotionHandler_;
};

}  // namespace engine
