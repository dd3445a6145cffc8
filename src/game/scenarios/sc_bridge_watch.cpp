#include "game/scenarios/sc_bridge_watch.h"

#include "engine/core/type_registry.h"
#include "game/scenarios/scenario_fields.h"
#include "game/scenarios/world_action_element.h"

namespace {

using B = ScPartOneBridgeNormal;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<B>("ScPartOneBridgeNormal")
      .BaseType<ScenarioBase>()
      .Field("coffeMaker", ScenarioFields::ComponentField(&B::coffeMaker))
      .Field("phoneCaptain", ScenarioFields::ComponentField(&B::phoneCaptain))
      .Field("captainHasLeft", &B::captainHasLeft)
      .Field("coffeeSpawned", &B::coffeeSpawned)
      .Field("coffeeDone", &B::coffeeDone)
      .Field("trustTalkButtonSpawned", &B::trustTalkButtonSpawned)
      .Field("noneCoffeeDialogsDone", &B::noneCoffeeDialogsDone);
  return true;
}();

}  // namespace
