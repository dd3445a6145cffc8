#include "characters/character.h"

#include "characters/character_setup.h"
#include "characters/mindsets.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "foundation/extensions.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  auto builder = engine::TypeRegistry::Register<Character>("Core.Character");
  Model::SceneFields(builder.BaseType<Model>())
      .Field("archetypeName", &Character::archetypeName)
      .Field("debug", &Character::debug);
  return true;
}();

}  // namespace

void Character::Awake() {
  // Always looked up: a copied character must not keep the original's rig.
  setup_ = Extension::Extensions::GetOrAddComponent<CharacterSetup>(*this);
  if (!mindsets) mindsets = Owner().GetComponentInChildren<Core::Mindsets>(true);
}

void Character::SetSetup(CharacterSetup* value) { setup_ = value; }

void Character::ProcessTag(const std::string& tagString) {
  if (Core::Mindsets* own = mindsets.Get()) own->ProcessDialogTag(tagString);
}

std::string Character::GetName() const { return Owner().Name(); }

}  // namespace Core
