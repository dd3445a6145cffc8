#include "game/scenarios/activity_character_setup.h"

#include "engine/core/type_registry.h"

namespace Core {
namespace {
const bool kRegistered = [] {
  engine::TypeRegistry::Register<ActivityCharacterSetup>("Core.ActivityCharacterSetup")
      .BaseType<CharacterSetup>()
      .Field("infoText", &ActivityCharacterSetup::infoText);
  return true;
}();
}  // namespace
}  // namespace Core
