#include "game/scenarios/sc_bridge_storm.h"

#include "engine/core/type_registry.h"
#include "game/scenarios/scenario_fields.h"
#include "game/scenarios/universal_timer.h"
#include "game/scenarios/world_action_element.h"

namespace {

using S = ScPartOneBridgeStress;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<S>("ScPartOneBridgeStress")
      .BaseType<ScenarioBase>()
      .Field("bosun", ScenarioFields::ComponentField(&S::bosun))
      .Field("lookOut", ScenarioFields::ComponentField(&S::lookOut))
      .Field("phoneCook", ScenarioFields::ComponentField(&S::phoneCook))
      .Field("phoneCaptain", ScenarioFields::ComponentField(&S::phoneCaptain))
      .Field("vhf", ScenarioFields::ComponentField(&S::vhf))
      .Field("uhf", ScenarioFields::ComponentField(&S::uhf))
      .Field("channelSixObject", ScenarioFields::ObjectField(&S::channelSixObject))
      .Field("universalTimer", ScenarioFields::ComponentField(&S::universalTimer));
  return true;
}();

}  // namespace
