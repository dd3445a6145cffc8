#include "game/scenarios/sc_job_planning_mess.h"

#include "dialogs/autonome_npc_conversation.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "game/scenarios/button_organizer.h"
#include "game/scenarios/scenario_fields.h"
#include "game/scenarios/scenario_master.h"

namespace {

using M = ScPartThreeMess;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<M>("ScPartThreeMess")
      .BaseType<ScenarioBase>()
      .Field("navMeshObstacle", ScenarioFields::ComponentField(&M::navMeshObstacle))
      .Field("cookCadetAutoDialog", ScenarioFields::ComponentField(&M::cookCadetAutoDialog))
      .Field("bosunLookoutAutoDialog", ScenarioFields::ComponentField(&M::bosunLookoutAutoDialog));
  return true;
}();

ScenarioMaster& Master() { return ScenarioMaster::Instance(); }

}  // namespace

// One of the two chatting pairs: who they are, their endless chat, and the learner's one talk
// with them.
struct ScPartThreeMess::Pair {
  const char* host;  // the one the learner's talk button is on
  const char* partner;
  const char* chat;
  const char* chatEnds;  // the chat's bare name, as its end reports it
  const char* talk;
  const char* talkEnds;
  const char* joinEvent;
  const char* camSpot;
  engine::Ref<Core::Dialogs::AutonomeNpcConversation> ScPartThreeMess::*chatter;
  std::int32_t ScPartThreeMess::*rootCounter;
};

const ScPartThreeMess::Pair& ScPartThreeMess::CookAndCadet() {
  static const Pair kPair{"ChCook",           "Cadet",        kCookCadetChat,
                          "Talking",          kCookTalk,      "InTheMess",
                          kTalkToChCook,      "LookAtChCook", &M::cookCadetAutoDialog,
                          &M::talkingIterator};
  return kPair;
}

const ScPartThreeMess::Pair& ScPartThreeMess::BosunAndLookout() {
  static const Pair kPair{"Bosun",
                          "Lookout",
                          kBosunLookoutChat,
                          "JustTalking",
                          kBosunTalk,
                          "MessRoom3",
                          kTalkToBosun,
                          "LookAtBosun",
                          &M::bosunLookoutAutoDialog,
                          &M::justTalkingIterator};
  return kPair;
}

void ScPartThreeMess::EndScenario() {
  if (!IsRunning()) return;
  SetIsRunning(false);
  // Nothing of the mess may run on into the next scenario.
  CancelPendingSteps();
  if (ButtonOrganizer::Exists()) ButtonOrganizer::Instance().ClearButtons();
}

void ScPartThreeMess::DoNextStoryEvent() {
  ScenarioBase::DoNextStoryEvent();
  const std::string event = CurrentStoryEvent();
  if (event == kFirstScenarioEvent) {
    FirstScenarioEvent();
  } else if (event == kEnter) {
    Enter();
  } else if (event == kEnableDialogs) {
    EnableDialogs();
  } else if (event == kTalkToChCook) {
    JoinPair(CookAndCadet());
  } else if (event == kTalkToBosun) {
    JoinPair(BosunAndLookout());
  } else if (event == kEnableButtons) {
    EnableButtons();
  } else if (event == kWalkOut) {
    WalkOut();
  }
  // "WaitForIt" and "_WaitForWalkout" wait for the learner.
}

void ScPartThreeMess::ActionReceived(const std::string& action) {
  if (!IsRunning()) return;
  ScenarioBase::ActionReceived(action);
  SetNextStoryEvent(action);
  if (ButtonOrganizer::Exists()) ButtonOrganizer::Instance().HideButtons();
  ProgressWhenAllowed();
}

void ScPartThreeMess::DialogEndHandler(const Core::MessageSystem::MessageData& payload) {
  if (!IsRunning()) return;
  const std::string ended = StorySteps::EndedDialog(payload);
  if (ended.empty()) {
    // A sender that names no dialog: nothing to match, so the pending event stays.
    engine::Debug::LogError("A dialog end without a dialog name; taken as any other dialog");
  } else {
    engine::Debug::LogError(ended);
  }
  // The learner is on the way out: no chat may start again.
  if (CurrentStoryEvent() == kWalkOut) return;
  // A button pressed during a talk waits for the talk's end; the chats ending meanwhile, and the
  // talk's own end, must not put another event in its place, or the press (whose button is gone)
  // would be lost. Its own wait performs it.
  const bool actionWaits = LearnerActionWaits();
  for (const Pair* pair : {&CookAndCadet(), &BosunAndLookout()}) {
    if (ended == pair->talkEnds) {
      FaceEachOther(*pair);
      StartChat(*pair);
      if (!actionWaits) SetNextStoryEvent(kEnableButtons);
    } else if (ended == pair->chatEnds) {
      StartChat(*pair);
      if (!actionWaits) SetNextStoryEvent(kWaitForIt);
    }
  }
  ScenarioBase::DialogEndHandler(payload);
  if (!actionWaits) ProgressWhenAllowed();
}

bool ScPartThreeMess::LearnerActionWaits() const {
  const std::string& next = NextStoryEvent();
  if (next == CurrentStoryEvent()) return false;  // performed already
  return next == kTalkToChCook || next == kTalkToBosun || next == kWalkOut;
}

Core::Dialogs::AutonomeNpcConversation* ScPartThreeMess::Chatter(const Pair& pair) const {
  Core::Dialogs::AutonomeNpcConversation* chatter = (this->*pair.chatter).Get();
  if (!chatter)
    engine::Debug::LogWarning(std::string("The mess has no conversation player for ") + pair.chat +
                              "; step skipped");
  return chatter;
}

void ScPartThreeMess::StartChat(const Pair& pair) {
  engine::Debug::LogError("CurrentStoryEvent: " + CurrentStoryEvent());
  std::int32_t& root = this->*pair.rootCounter;
  if (CurrentStoryEvent() != pair.joinEvent) {
    if (Core::Dialogs::AutonomeNpcConversation* chatter = Chatter(pair)) {
      // From the counter's root, outside the dialog panel, announced on the bus: its end starts
      // the next one.
      chatter->PlayFromStart(pair.chat, GetScenarioCharactersList(), true, root, false, true, false,
                             false, false);
    }
  }
  root = root + 1 >= kChatRoots ? 0 : root + 1;
}

void ScPartThreeMess::FaceEachOther(const Pair& pair) const {
  steps_.LookAtHead(pair.host, pair.partner);
  steps_.LookAtHead(pair.partner, pair.host);
}

void ScPartThreeMess::FirstScenarioEvent() {
  if (engine::NavMeshObstacle* obstacle = navMeshObstacle.Get()) {
    obstacle->Owner().SetActive(false);
  } else {
    engine::Debug::LogWarning("The mess has no navigation obstacle; step skipped");
  }
  steps_.PlayerTo("PlayerStart");
  steps_.CameraGlide("Initial", "LookAtDoor", 3);
  steps_.DoorCloses();
  steps_.Face("Cadet", "CadetExpression");
  steps_.Trigger("Cadet", "StandIdle");
  steps_.Trigger("ChCook", "StandIdle");
  FaceEachOther(CookAndCadet());
  steps_.Trigger("Bosun", "MeetingMale");
  steps_.Trigger("Lookout", "SitMale");
  FaceEachOther(BosunAndLookout());
  steps_.InviteAtDoor("03_Door_MessHallPartThree");
}

void ScPartThreeMess::Enter() {
  StartChat(CookAndCadet());
  StartChat(BosunAndLookout());
  steps_.DoorOpens();
  steps_.PlayerTo("PlayerStart");
  steps_.CameraBack(3);
  steps_.After(1.5f, [this] { steps_.DoorCloses(); });
  steps_.After(2, [this] {
    Master().ToggleMovieView(false);
    steps_.Hide("ScenarioIntroPanel");
    steps_.CameraBack(0);
    // Named rather than taken from the pending event: a chat that ends within these 2 s has set
    // "WaitForIt" meanwhile, and the learner would never get the buttons.
    steps_.Then(kEnableDialogs);
  });
  SetNextStoryEvent(kEnableDialogs);
}

void ScPartThreeMess::EnableDialogs() {
  steps_.After(2, [this] {
    steps_.TalkButton("ChCook", kTalkToChCook);
    steps_.TalkButton("Bosun", kTalkToBosun);
    steps_.ItemButton("leave_room", kWalkOut, "DoorButton");
  });
  SetNextStoryEvent(kWaitForIt);
}

void ScPartThreeMess::JoinPair(const Pair& pair) {
  // Its end comes back as the chat's and starts no new one while this event is current.
  if (Core::Dialogs::AutonomeNpcConversation* chatter = Chatter(pair)) chatter->StopDialog();
  Master().ToggleMovieView(true);
  steps_.After(2, [this, &pair] { steps_.Dialog(pair.talk); });
  steps_.CameraTo(pair.camSpot, 1.5f, true);
  steps_.LookAtCamera(pair.host);
  steps_.LookAtCamera(pair.partner);
}

void ScPartThreeMess::EnableButtons() {
  Master().ToggleMovieView(false);
  steps_.CameraBack(3);
  if (ButtonOrganizer::Exists()) ButtonOrganizer::Instance().ShowButtons();
  SetNextStoryEvent(kWaitForIt);
}

void ScPartThreeMess::WalkOut() {
  for (const Pair* pair : {&CookAndCadet(), &BosunAndLookout()}) {
    if (Core::Dialogs::AutonomeNpcConversation* chatter = Chatter(*pair)) chatter->StopDialog();
  }
  steps_.CrossToShipFront("03_Shipfront_before_WorkOrderMeeting", ScenarioType::PlanJobMeeting, 1);
}
