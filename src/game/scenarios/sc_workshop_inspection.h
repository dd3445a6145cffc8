#pragma once

#include <string>

#include "engine/core/object.h"
#include "game/scenarios/inspection_run.h"
#include "game/scenarios/scenario_base.h"
#include "game/scenarios/scenario_master.h"
#include "game/scenarios/story_steps.h"

class InspectionOrganizer;

namespace engine {
class SceneObject;
}

// The workshop inspection: the chief engineer walks in, the learner follows, a talk at his
// toolkit, the inspection against the clock and a closing talk; then both inspections are summed
// up in game tags and the chapter's outcome is chosen from what the galley left on the learner.
class ScPartTwoWorkshop : public ScenarioBase {
 public:
  static constexpr const char* kEnter = "_Enter";
  static constexpr const char* kIntroDialog = "_IntroDilog";
  static constexpr const char* kDoInspection = "DoInspection";
  static constexpr const char* kDoEndDialog = "DoEndDialog";
  static constexpr const char* kEndChapter = "EndChapter";
  static constexpr const char* kBefore = "24_InspectionWSBefore";
  static constexpr const char* kAfter = "95_InspectionWSAfter";
  static constexpr const char* kFitterInjured = "FitterInjured";
  static constexpr const char* kInspectionFail = "InspectionFail";
  static constexpr const char* kInspectionSuccess = "InspectionSuccess";
  static constexpr const char* kKeyPoint = "KeyPoint100";
  static constexpr float kLidSeconds = 0.5f;

  // Scene settings; the organizer is refreshed at the start (see InspectionRun::FindOrganizer).
  engine::Ref<InspectionOrganizer> inspectionOrganizer;
  engine::Ref<engine::SceneObject> toolLid;

  void StartScenario() override;
  void DoNextStoryEvent() override;
  void ActionReceived(const std::string& action) override;
  void DialogEndHandler(const Core::MessageSystem::MessageData& payload) override;

  void ShowHint() const { run_.ShowHint(); }
  void TimerPenalty() const { run_.TimerPenalty(); }

  // The summary of both inspections from the recorded game tags.
  static void SumUp();
  // The chapter's outcome from the learner's own tags, the first fire tag first.
  static ScenarioMaster::ScenarioType Outcome();

 private:
  void FirstScenarioEvent();
  void Enter();
  void IntroDialog();
  void DoEndDialog();
  void OpenLid() const;

  StormSteps steps_{*this};
  InspectionRun run_{*this, steps_};
};
