#pragma once

#include <string>

#include "engine/core/object.h"
#include "game/scenarios/inspection_run.h"
#include "game/scenarios/scenario_base.h"
#include "game/scenarios/story_steps.h"

class InspectionOrganizer;

// The galley inspection: outside the door the CO and the chief cook chat, the learner enters,
// talks with the cook and inspects the galley against the clock; the results stay behind as
// tags for the workshop's choice of the chapter's outcome. A closing talk, the CO walks out, the
// learner leaves, and the workshop inspection follows the ship's front on black.
class ScPartTwoGalley : public ScenarioBase {
 public:
  static constexpr const char* kPopButton = "PopButton";
  static constexpr const char* kEnter = "_Enter";
  static constexpr const char* kFirstTalkToCook = "_FirstTalkToCook";
  static constexpr const char* kDoInspection = "DoInspection";
  static constexpr const char* kDoEndDialog = "DoEndDialog";
  static constexpr const char* kCoWalkOut = "COWalkOut";
  static constexpr const char* kWalkOut = "WalkOut";
  static constexpr const char* kLeaveRoom = "_LeaveRoom";
  static constexpr const char* kOutsideChatter = "94_OutsideGalley";
  static constexpr const char* kGetStarted = "80_GetStarted";
  // The name under which that chatter's end is announced.
  static constexpr const char* kGetStartedName = "GetStarted";
  static constexpr const char* kCookTalk = "22_InspectionGalleyBefore";
  static constexpr const char* kEnding = "53_PreInspectionEnding";

  // Scene setting; refreshed at the start (see InspectionRun::FindOrganizer).
  engine::Ref<InspectionOrganizer> inspectionOrganizer;

  void StartScenario() override;
  void DoNextStoryEvent() override;
  void ActionReceived(const std::string& action) override;
  void DialogEndHandler(const Core::MessageSystem::MessageData& payload) override;

  void ShowHint() const { run_.ShowHint(); }
  void TimerPenalty() const { run_.TimerPenalty(); }
  const InspectionRun& Run() const { return run_; }

 private:
  void FirstScenarioEvent();
  void Enter();
  void FirstTalkToCook();
  void DoEndDialog();
  void CoWalkOut();
  void WalkOut();

  StormSteps steps_{*this};
  InspectionRun run_{*this, steps_};
};
