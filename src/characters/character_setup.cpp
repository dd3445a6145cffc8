#include "characters/character_setup.h"

#include "characters/character.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<CharacterSetup>("Core.CharacterSetup")
      .Field("UseAnyDialogFromSameGender", &CharacterSetup::UseAnyDialogFromSameGender);
  return true;
}();

}  // namespace

void CharacterSetup::Awake() { character_ = Owner().GetComponent<Character>(); }

Character* CharacterSetup::FindCharacter() const {
  if (Character* known = character_.Get()) return known;
  // The character may have been added after this rig woke.
  return HasOwner() ? Owner().GetComponent<Character>() : nullptr;
}

std::string CharacterSetup::GetName() const {
  const Character* character = FindCharacter();
  return character ? character->GetName() : std::string();
}

std::string CharacterSetup::GetTypeName() const {
  const Character* character = FindCharacter();
  return character ? character->GetTypeName() : std::string();
}

Character* CharacterSetup::GetCharacter() {
  if (!character_) character_ = FindCharacter();
  return character_.Get();
}

IInteractable* CharacterSetup::InteractableCharacter() { return GetCharacter(); }

void CharacterSetup::StopMoving() {
  isNavigationStopped_ = true;
  // With an agent on the navigation mesh this would stop it, and off the mesh reset its path.
  engine::Debug::LogError("No NavmeshAgent!", this);
}

void CharacterSetup::StartLookAt(engine::Transform* lookAtTransform) {
  lookAtObject_ = lookAtTransform ? &lookAtTransform->Owner() : nullptr;
}

void CharacterSetup::StopLookAt() { lookAtObject_.Reset(); }

engine::Transform* CharacterSetup::CurrentLookAtTransform() const {
  engine::SceneObject* object = lookAtObject_.Get();
  return object ? &object->GetTransform() : nullptr;
}

}  // namespace Core
