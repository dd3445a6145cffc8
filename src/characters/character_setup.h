#pragma once

#include <string>

#include "characters/i_interactable.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace Core {

class Character;

// The rig of a non-player character. Here: the part the dialog layer reads -- it answers as an
// interactable for the character on its object, says whether any dialog of the character's gender
// will do, and holds what the character looks at.
class CharacterSetup : public engine::Component, public IInteractable {
 public:
  // Scene setting: accept any one-participant dialog of the character's gender instead of one
  // written for its archetype.
  bool UseAnyDialogFromSameGender = false;

  // Forwarded to the character on the same object; empty or null without one.
  std::string GetName() const override;
  std::string GetTypeName() const override;
  Character* GetCharacter() override;
  IInteractable* InteractableCharacter();

  // Marks the navigation as stopped and stops the rig's navigation agent. The platform has no
  // navigation agents yet, so no rig has one: it says so with the error a rig without an agent
  // gives ("No NavmeshAgent!"). A rig that walks by other means overrides it.
  virtual void StopMoving();
  // Set by StopMoving; the move orders clear it when they come with the navigation layer.
  bool IsNavigationStopped() const { return isNavigationStopped_; }

  void StartLookAt(engine::Transform* lookAtTransform);
  void StopLookAt();
  // Null when nothing is set or the target is gone.
  engine::Transform* CurrentLookAtTransform() const;

 protected:
  void Awake() override;

 private:
  Character* FindCharacter() const;

  // Looked up on this object; a component copied from another object must not keep the original's.
  engine::Ref<Character> character_;
  // A transform lives as long as its object, so the object tells whether the target is gone.
  engine::Ref<engine::SceneObject> lookAtObject_;
  bool isNavigationStopped_ = false;
};

}  // namespace Core
