#pragma once

#include "engine/core/object.h"
#include "game/scenarios/scenario_base.h"

namespace engine {
class SceneObject;
}
class UniversalTimer;
class WorldActionElement;

// The first chapter's storm on the bridge: the bosun comes in, the lookout comes over, the
// telephone rings, a fisherman calls on the radio and, after the first talk, the handheld radio can
// reach the Captain. A countdown runs while nothing is being discussed and the learner deals with
// at most two of these. The dialogs decide whether the ship runs aground (the tag
// "strandingavoided"); the script only reads it.
class ScPartOneBridgeStress : public ScenarioBase {
 public:
  // --- scene settings: the six things that claim the learner
  engine::Ref<WorldActionElement> bosun;
  engine::Ref<WorldActionElement> lookOut;
  engine::Ref<WorldActionElement> phoneCook;
  engine::Ref<WorldActionElement> phoneCaptain;
  engine::Ref<WorldActionElement> vhf;
  engine::Ref<WorldActionElement> uhf;
  // The radio set to channel six, switched by the dialog tag "vhfswitch".
  engine::Ref<engine::SceneObject> channelSixObject;
  // The countdown; its object also carries the panel that shows it.
  engine::Ref<UniversalTimer> universalTimer;
};
