#pragma once

#include <functional>
#include <string>

#include "characters/i_interactable.h"
#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "player/i_touch_input_handler.h"

namespace engine {
class Animator;
class AudioSource;
class NavMeshAgent;
class SceneObject;
class Transform;
}  // namespace engine

namespace Core {

class Character;
class HeadController;
class LipsyncManager;
class NavigationNode;

// The rig of a non-player character: binds the character's navigation agent, animator and
// lip-sync, walks the character to a target (optionally taking a facing on arrival), turns the
// body towards what it looks at and feeds the walking speed to the animator. It answers as an
// interactable for the character on its object, and as a touch receiver that takes no gesture.
// Rigs of particular kinds of characters derive from it and replace its hooks.
class CharacterSetup : public engine::Component, public IInteractable, public ITouchInputHandler {
 public:
  using LookAtGetter = std::function<engine::Transform*()>;

  // Accept any one-participant dialog of the character's gender instead of one written for its
  // archetype. False unless the scene or code sets it.
  bool UseAnyDialogFromSameGender = false;
  // Marks that the look direction was given from outside.
  bool LookOverride = false;

  // Forwarded to the character on the same object; empty or null without one.
  std::string GetName() const override;
  std::string GetTypeName() const override;
  Character* GetCharacter() override;
  IInteractable* InteractableCharacter();

  // A character is no touch target of its own: taps and drags on it mean nothing to the rig.
  void OnTap() override {}
  void OnTouchStart() override {}
  void OnTouchEnd() override {}
  bool OnStartDrag() override { return false; }
  void OnEndDrag() override {}

  // A rig's own doing at a waypoint it has reached (kinds of rigs act out their visits here). The
  // base rig has none: the character only walks there, which it says in a log line naming the
  // node.
  virtual void VisitNavigationNode(NavigationNode* node);

  // --- navigation. Every order clears the stopped mark; a rig without an agent logs
  // "No NavmeshAgent!" as an error and stays where it is.
  virtual void MoveToNavigationTarget(const engine::Vector3& target);
  // Walks to the object's position and takes its forward direction on arrival.
  virtual void MoveToNavigationTargetAndAlign(engine::Transform* trans);
  virtual void MoveToNavigationTargetAndAlign(const engine::Vector3& target,
                                              const engine::Vector3& dir);
  // Stops the agent where it stands on the mesh; off the mesh drops its path instead.
  virtual void StopMoving();
  // Within the arrival distance of the destination (straight line, strictly below) with no path
  // still being planned. False without an agent.
  virtual bool IsAtDestination() const;
  // Straight-line distance to the agent's destination; infinity without an agent.
  float GetDistanceToDestination() const;
  // Marks the navigation stopped and starts the stuck watch afresh from here.
  void ResetWatchDog();
  bool IsNavigationStopped() const { return isNavigationStopped_; }
  float TimeSpentBeingStuck() const { return timeSpentBeingStuck_; }
  const engine::Vector3& PreviousPosition() const { return previousPosition_; }
  bool HasLookAtDirection() const { return hasLookAtDirection_; }
  const engine::Vector3& LookAtDirection() const { return lookAtDirection_; }

  // --- looking. An object clears the getter; a getter is asked every frame while it is set.
  virtual void StopLookAt();
  virtual void StartLookAt(engine::Transform* lookAtTransform);
  virtual void StartLookAt(LookAtGetter lookAtGetter);
  // The getter's answer while a getter is set, else the stored object; null when gone.
  engine::Transform* CurrentLookAtTransform() const;
  void SetCurrentLookAtTransform(engine::Transform* value) { StartLookAt(value); }
  void OverrideLookAt(bool shouldOverride) { LookOverride = shouldOverride; }
  // Turns the head to a point and holds it there (the head controller's unseeded look, turn time
  // 0.25 s). Without a head controller the head stays as it is, said in a warning;
  // OverrideLookAt still marks the override.
  void SetLookAt(const engine::Vector3& target);
  void OverrideLookAt(const engine::Vector3& target);

  // --- animation and voice
  // Sets the animator's bool parameter; a rig without an animator warns.
  void SetAnimationFlag(const std::string& flag, bool value);
  // Lip-sync follows the source; nothing without a lip-sync component or a source.
  void StartLipsync(engine::AudioSource* audioSource);

  // The child the body turns to the heading of; made when the rig wakes.
  engine::SceneObject* OrientationTarget() const { return orientationTarget_.Get(); }
  engine::NavMeshAgent* NavMeshAgent() const;
  engine::Animator* Animator() const { return animator_.Get(); }
  // The head controller of this object; null without one.
  Core::HeadController* HeadController() const;

  // One frame of the rig: the animator's speed, then the body's turn.
  void Update() override;

 protected:
  void Awake() override;
  // Binds the components of this object and makes the orientation target.
  virtual void Init();
  // Runs after Init when the rig wakes; kinds of rigs set themselves up here.
  virtual void OnAwake() {}
  virtual void UpdateAnimator();
  virtual void UpdateLookAt();

  engine::Ref<Core::LipsyncManager> lipsyncManager_;
  engine::Ref<Character> character_;
  engine::Ref<engine::NavMeshAgent> navMeshAgent_;
  engine::Ref<engine::Animator> animator_;
  engine::Ref<engine::SceneObject> orientationTarget_;
  engine::Ref<Core::HeadController> headController_;
  bool isNavigationStopped_ = false;

  // False (with the error line) when there is no agent to order.
  bool HasAgentForOrder();

 private:
  Character* FindCharacter() const;
  void TurnOrientationTargetTowards(const engine::Vector3& point);

  bool hasLookAtDirection_ = false;
  engine::Vector3 lookAtDirection_{0, 0, 1};
  float yVelocity_ = 0;
  // A transform lives as long as its object, so the object tells whether the target is gone.
  engine::Ref<engine::SceneObject> lookAtObject_;
  LookAtGetter lookAtGetter_;
  float timeSpentBeingStuck_ = 0;
  engine::Vector3 previousPosition_{0, 0, 0};
};

}  // namespace Core
