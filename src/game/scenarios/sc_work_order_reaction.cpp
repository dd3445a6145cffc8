/*
 * Applies the tags recorded by the chapter's dialogs to the Captain's relation as the learner
 * leaves. Leave() reads both tags, lets RelationChange() work out the step, then resets the
 * Captain's offset and hides the panel before it hands over to the ScenarioMaster.
 */
#include "game/scenarios/sc_work_order_reaction.h"

#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "game/scenarios/scenario_master.h"
#include "game/shell/tolvan_score_and_tag_tracker.h"

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<ScPartThreeOfficeReaction>("ScPartThreeOfficeReaction")
      .BaseType<ScenarioBase>();
  return true;
}();

}  // namespace

std::int32_t ScPartThreeOfficeReaction::RelationChange(bool monkeyFixed, bool injury) {
  std::int32_t change = monkeyFixed ? kRelationStep : -kRelationStep;
  // With both tags the injury outweighs the repair: 20 - 40 = -20.
  if (injury) change -= 2 * kRelationStep;
  return change;
}

void ScPartThreeOfficeReaction::Leave() {
  if (TolvanScoreAndTagTracker::Exists()) {
    auto& tracker = TolvanScoreAndTagTracker::Instance();
    tracker.ChangeCharacterRelationBy(
        kCaptain, RelationChange(tracker.HasGameTag(kMonkeyFixed), tracker.HasGameTag(kInjury)));
  } else {
    engine::Debug::LogWarning("No tag tracker in the scene; the Captain's relation is unchanged");
  }
  steps_.AgentOffset(kCaptain, 0);
  steps_.Hide("GamePlayPanel");
  ScenarioMaster::Instance().StartScenarioByType(ScenarioType::WorkOrderSuccess);
}
