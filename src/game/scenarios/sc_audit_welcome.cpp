/*
 * Plays the closing welcome as a chain of three story events, each step naming the next one before
 * it is due. The opening schedules everything by time from its start, but the black-out waits for
 * the end of a dialog, and the final screens follow the black-out by time again. Actions and
 * dialog ends are passed to the base class and then to the shared step helper, and both are
 * ignored once the scenario is no longer running.
 */
#include "game/scenarios/sc_audit_welcome.h"

#include "dialogs/autonome_npc_conversation.h"
#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "game/scenarios/scenario_fields.h"
#include "game/scenarios/scenario_master.h"

namespace {

using W = ScPartFourAuditWelcome;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<W>("ScPartFourAuditWelcome")
      .BaseType<ScenarioBase>()
      .Field("autonomeNpcConversation",
             ScenarioFields::ComponentField(&W::autonomeNpcConversation));
  return true;
}();

}  // namespace

void ScPartFourAuditWelcome::DoNextStoryEvent() {
  ScenarioBase::DoNextStoryEvent();
  // Read after the base call, which makes the pending event the current one.
  const std::string event = CurrentStoryEvent();
  if (event == kFirstScenarioEvent) {
    FirstScenarioEvent();
  } else if (event == kTempBlackout) {
    TempBlackout();
  } else if (event == kGoToFinalScreens) {
    GoToFinalScreens();
  }
}

void ScPartFourAuditWelcome::ActionReceived(const std::string& action) {
  if (!IsRunning()) return;
  ScenarioBase::ActionReceived(action);
  steps_.RoomAction(action);
}

void ScPartFourAuditWelcome::DialogEndHandler(const Core::MessageSystem::MessageData& payload) {
  if (!IsRunning()) return;
  ScenarioBase::DialogEndHandler(payload);
  steps_.RoomDialogEnd({kEnter});
}

void ScPartFourAuditWelcome::FirstScenarioEvent() {
  steps_.Clip("wintune");
  steps_.HardHat(true);
  steps_.ScaleTo("Captain", 0.8f);
  steps_.LookAtHead("Captain", "Auditor");
  steps_.ScaleTo("Auditor", 0.75f);
  steps_.LookAtHead("Auditor", "Captain");
  steps_.CameraTrackBetween("Initial", "FinalDestination", "CamLookAt1", 5);
  steps_.Says("FadeTextPanelEnd", kArrives);
  steps_.After(kHandShakeSeconds, [this] {
    steps_.Trigger("Captain", "HandShake");
    steps_.Trigger("Auditor", "HandShake");
    steps_.Hide("FadeTextPanelEnd");
    steps_.Ambience("introMusic", 1, 0.3f);
  });
  // Counted from the start of the event like the handshake, so the comments begin 2 s after it (8
  // - 6).
  steps_.After(kCommentsSeconds, [this] {
    // From the node of that id, outside the dialog panel, announced on the bus: its end is the
    // next step.
    steps_.Conversation(autonomeNpcConversation.Get(), kComments, kCommentsNode, false, true);
  });
  // Only made pending here. The dialog's end performs it, so long comments hold the black-out
  // back.
  SetNextStoryEvent(kTempBlackout);
}

void ScPartFourAuditWelcome::TempBlackout() {
  steps_.Says("FadeTextPanelEnd", kCongratulations);
  steps_.Show(ScenarioMaster::kBlackOutPanel);
  steps_.After(kBlackoutSeconds, [this] {
    steps_.Hide("FadeTextPanelEnd");
    steps_.Hide(ScenarioMaster::kBlackOutPanel);
    DoNextStoryEvent();
  });
  // Runs well before the delayed step above, whose DoNextStoryEvent then finds the final screens
  // pending.
  SetNextStoryEvent(kGoToFinalScreens);
}

void ScPartFourAuditWelcome::GoToFinalScreens() {
  steps_.HardHat(false);
  ScenarioMaster::Instance().StartScenarioByType(ScenarioType::FinalScoreScreen);
}
