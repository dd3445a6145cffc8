/*
 * Registers the two activity singletons by name and answers a request for an activity with a
 * warning alone.
 */
#include "game/scenarios/activity_master.h"

#include "engine/core/debug.h"
#include "engine/core/type_registry.h"

namespace ActivitySystem {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<ActivityMaster>("ActivitySystem.ActivityMaster");
  engine::TypeRegistry::Register<ActivityGameCentral>("ActivitySystem.ActivityGameCentral");
  return true;
}();

}  // namespace

void ActivityMaster::StartAnActivityFor(const std::string& NPCname, GameplayMode gamePlayMode) {
  // The mode is logged by its number in GameplayMode: Quiz1 appears as 5 here, although Quiz1 in
  // ActivityType is 4.
  engine::Debug::LogWarning("ActivityMaster: no activity is started for " + NPCname +
                                " in mode " + std::to_string(static_cast<int>(gamePlayMode)) +
                                "; activities follow their character's chain",
                            this);
}

}  // namespace ActivitySystem
