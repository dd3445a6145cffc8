#pragma once

#include "engine/core/object.h"
#include "game/scenarios/scenario_base.h"

class WorldActionElement;

// The first chapter's bridge watch: the Captain hands the watch over and leaves, the learner
// greets the lookout and watches; the Captain storms back in angry and the learner decides what
// to tell him. From then on the bridge is free to walk until the storm follows. For now it holds
// its scene settings; the base runs its start.
class ScPartOneBridgeNormal : public ScenarioBase {
 public:
  // --- scene settings
  // The coffee machine, opened by the coffee button.
  engine::Ref<WorldActionElement> coffeMaker;
  // The bridge telephone; placed for the scene's sake, the script does not use it.
  engine::Ref<WorldActionElement> phoneCaptain;

  // --- state: false in a new scene and never reset by the script
  // The Captain has been sent out once during the free walk.
  bool captainHasLeft = false;
  bool coffeeSpawned = false;
  bool coffeeDone = false;
  bool trustTalkButtonSpawned = false;
  // At least one talk other than the coffee talks has happened.
  bool noneCoffeeDialogsDone = false;
};
