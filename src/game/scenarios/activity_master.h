#pragma once

#include <string>

#include "foundation/highlander.h"
#include "game/scenarios/activity_types.h"

namespace ActivitySystem {

// Where the game would ask for an activity by mode of play. Activities begin through their
// characters' chains, so no mode starts one here.
class ActivityMaster : public Core::Utilities::Highlander<ActivityMaster> {
 public:
  // Starts nothing; says so in a warning naming the character and the mode.
  void StartAnActivityFor(const std::string& NPCname, GameplayMode gamePlayMode);
};

// The activity system's singleton of the scene, which others find it by.
class ActivityGameCentral : public Core::Utilities::Highlander<ActivityGameCentral> {};

}  // namespace ActivitySystem
