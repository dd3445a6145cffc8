#include "characters/character.h"

#include "characters/mindsets.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<Character>("Core.Character")
      .BaseType<Model>()
      .Field("archetypeName", &Character::archetypeName)
      .Field("debug", &Character::debug)
      .Field("Tags", [](Character& c,
                        const nlohmann::json& j) { c.Tags = j.get<std::vector<std::string>>(); })
      .Field("Gender",
             [](Character& c, const nlohmann::json& j) { c.Gender = j.get<std::string>(); });
  return true;
}();

}  // namespace

void Character::Awake() {
  if (!mindsets) mindsets = Owner().GetComponentInChildren<Core::Mindsets>(true);
}

void Character::ProcessTag(const std::string& tagString) {
  if (Core::Mindsets* own = mindsets.Get()) own->ProcessDialogTag(tagString);
}

std::string Character::GetName() const { return Owner().Name(); }

}  // namespace Core
