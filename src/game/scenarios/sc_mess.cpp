/*
 * Plays the mess break as a chain of named story events. DoNextStoryEvent maps the current event
 * to one method, which queues its timed actions on steps_ and often ends by offering buttons. A
 * pressed button comes back through ActionReceived as the next event, while the end of a dialog
 * lets DialogEndHandler choose it from numberOfTalks and the player's tags. Tags also decide which
 * talks are still on offer. Ending the scenario cancels the queued steps, so a delayed action does
 * not outlive it.
 */
#include "game/scenarios/sc_mess.h"

#include "characters/character.h"
#include "dialogs/autonome_npc_conversation.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "game/scenarios/button_organizer.h"
#include "game/scenarios/character_getter.h"
#include "game/scenarios/scenario_fields.h"
#include "game/scenarios/scenario_master.h"
#include "game/shell/tolvan_special_character.h"
#include "player/custom_camera_control.h"
#include "player/player.h"

namespace {

using M = ScPartOneMess;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<M>("ScPartOneMess")
      .BaseType<ScenarioBase>()
      .Field("navMeshObstacle", ScenarioFields::ComponentField(&M::navMeshObstacle));
  return true;
}();

ScenarioMaster& Master() { return ScenarioMaster::Instance(); }

// The crew in the order their talks are offered.
constexpr const char* kCrew[] = {"Cadet", "CE", "CO", "Bosun", "Lookout"};

Core::Player* ThePlayer() { return Core::Player::Exists() ? Core::Player::Instance() : nullptr; }

// Without a player no tag counts as set: all five talks are offered and the whole story counts as
// untold.
bool PlayerHas(const std::string& tag) {
  Core::Player* player = ThePlayer();
  return player && player->HasTag(tag);
}

}  // namespace

// One row per crew member. The name in `who` is also the suffix of the talk's event and of the
// player's tag, so it must match the character's name exactly.
struct ScPartOneMess::Talk {
  const char* who;
  const char* camSpot;
  bool turns;  // head, eyes and body; otherwise head and eyes only
  const char* dialog;
};

// Compares the whole event text, so "_MessTalkToCE" finds the CE and an event such as "_Enter"
// gives null. The rows are static, so a returned pointer stays valid for delayed steps.
const ScPartOneMess::Talk* ScPartOneMess::TalkFor(const std::string& event) {
  static const Talk kTalks[] = {
      {"Cadet", "LookAtCadet", true, "14_CadetMessRoom"},
      {"CE", "LookAtCE", false, "11_CEMessRoom"},
      {"CO", "LookAtCO", true, "12_COMessRoom"},
      {"Bosun", "LookAtBosun", false, "13_BosunMessRoom"},
      {"Lookout", "LookAtLookout", false, "15_LookoutMessRoom"},
  };
  for (const Talk& talk : kTalks) {
    if (event == std::string(kTalkTo) + talk.who) return &talk;
  }
  return nullptr;
}

void ScPartOneMess::EndScenario() {
  if (!IsRunning()) return;
  // Cleared first, so that later button actions and dialog ends are ignored by their handlers and
  // a second call returns at once.
  SetIsRunning(false);
  // Nothing of the mess may run on into the next scenario.
  CancelPendingSteps();
  if (ButtonOrganizer::Exists()) ButtonOrganizer::Instance().ClearButtons();
}

void ScPartOneMess::DoNextStoryEvent() {
  // The base call shifts the pending event to the current one, so CurrentStoryEvent may be read
  // only after it.
  ScenarioBase::DoNextStoryEvent();
  const std::string event = CurrentStoryEvent();
  if (event == kFirstScenarioEvent) {
    FirstScenarioEvent();
  } else if (event == kEnter) {
    Enter();
  } else if (const Talk* talk = TalkFor(event)) {
    BeginTalk(*talk);
  } else if (event == kChooseSecondDialog) {
    ChooseSecondDialog();
  } else if (event == kFinishMess) {
    FinishMess();
  } else if (event == kWalkOut) {
    WalkOut();
  }
}

void ScPartOneMess::ActionReceived(const std::string& action) {
  if (!IsRunning()) return;
  ScenarioBase::ActionReceived(action);
  // The action text is itself the event name: "_MessTalkToBosun" leads straight to the Bosun's
  // row. The old buttons go before the story moves on, so the clearing cannot remove buttons of
  // the next event.
  SetNextStoryEvent(action);
  if (ButtonOrganizer::Exists()) ButtonOrganizer::Instance().ClearButtons();
  ProgressWhenAllowed();
}

// After one talk without the full-story tag the learner chooses again; after two, or with the tag
// at any count, the break ends. With no talk begun and no tag, neither branch applies and the
// pending event is performed again.
void ScPartOneMess::DialogEndHandler(const Core::MessageSystem::MessageData& payload) {
  if (!IsRunning()) return;
  ScenarioBase::DialogEndHandler(payload);
  const bool fullStory = PlayerHas(kFullStory);
  if (numberOfTalks == 1 && !fullStory) {
    SetNextStoryEvent(kChooseSecondDialog);
  } else if (fullStory || numberOfTalks == 2) {
    SetNextStoryEvent(kFinishMess);
  }
  ProgressWhenAllowed();
  // The handler does not look up who was speaking, so it releases the gaze of all five.
  for (const char* who : kCrew) steps_.StopLooking(who);
}

void ScPartOneMess::SetObstacleActive(bool active) const {
  if (engine::NavMeshObstacle* obstacle = navMeshObstacle.Get()) {
    // Switches the whole object that owns the obstacle, not just the component.
    obstacle->Owner().SetActive(active);
  } else {
    engine::Debug::LogWarning("The mess has no navigation obstacle; step skipped");
  }
}

void ScPartOneMess::OfferTalks() {
  for (const char* who : kCrew) {
    // The player's tags decide here, not numberOfTalks: after a talk with the CE the other four
    // are offered, still in kCrew order.
    if (!PlayerHas(std::string(kTalkedTo) + who))
      steps_.TalkButton(who, std::string(kTalkTo) + who);
  }
}

void ScPartOneMess::FirstScenarioEvent() {
  // The obstacle stays out of the way until FinishMess needs it for the crew's way out.
  SetObstacleActive(false);
  steps_.PlayerTo("PlayerStart");
  steps_.CameraGlide("Initial", "LookAtDoor", 3);
  steps_.DoorCloses();
  steps_.InviteAtDoor("01_Door_MessHall");
  steps_.Trigger("CE", "MeetingMale");
  steps_.Trigger("Bosun", "MeetingMale");
  steps_.Trigger("CO", "StandIdle");
  steps_.Trigger("Lookout", "SitMale");
  steps_.Trigger("Cadet", "StandIdle");
  steps_.Face("Cadet", "CadetExpression");
}

void ScPartOneMess::Enter() {
  steps_.DoorOpens();
  steps_.PlayerTo("PlayerStart");
  steps_.CameraBack(3);
  steps_.After(1.5f, [this] { steps_.DoorCloses(); });
  // Counted from the same moment as the step above: the door closes at 1.5 s and the talks appear
  // at 2 s.
  steps_.After(2, [this] {
    OfferTalks();
    Master().ToggleMovieView(false);
    steps_.Hide("ScenarioIntroPanel");
    steps_.CameraBack(0);
  });
}

void ScPartOneMess::BeginTalk(const Talk& talk) {
  Master().ToggleMovieView(true);
  // The dialog starts after 3 s, leaving room for the camera move of 1.5. Holding `talk` by
  // reference is possible because it points into TalkFor's static table.
  steps_.After(3, [this, &talk] { steps_.DialogWith(talk.dialog, talk.who); });
  steps_.CameraTo(talk.camSpot, 1.5f, true);
  if (talk.turns) {
    steps_.TurnToCamera(talk.who);
  } else {
    steps_.LookAtCamera(talk.who);
  }
  // Tag and count are set when the talk begins, so they are already in place when its end reaches
  // DialogEndHandler. Without a player the talk still counts but stays on offer.
  if (Core::Player* player = ThePlayer()) {
    player->AddOverwritingTag(std::string(kTalkedTo) + talk.who);
  } else {
    engine::Debug::LogWarning(std::string("No player in the scene; talk to ") + talk.who +
                              " not marked");
  }
  if (std::string(talk.who) == "Cadet") steps_.Face("Cadet", "CadetExpression");
  ++numberOfTalks;
}

void ScPartOneMess::ChooseSecondDialog() {
  Master().ToggleMovieView(false);
  steps_.CameraBack(3);
  // Undoes any turning or moving from the first talk by putting each person back on their own
  // node, such as "CEStart".
  for (const char* who : kCrew) steps_.PlaceAt(who, std::string(who) + "Start");
  steps_.After(2, [this] { OfferTalks(); });
}

void ScPartOneMess::FinishMess() {
  // The three delays of this method all run from its call, at 1, 2 and 6 s, so the chatter is
  // started before the crew sets off and nothing waits for its end.
  steps_.After(1, [this] {
    if (Core::Dialogs::AutonomeNpcConversation* chatter = Master().autonomeNpcConversation.Get()) {
      // From node 0, outside the dialog panel and silent on the bus: its end moves nothing on.
      chatter->PlayFromStart(kBreakOver, GetScenarioCharactersList(), false, 0, false, false, false,
                             false, false);
    } else {
      engine::Debug::LogWarning("The driver has no conversation player; the break chatter skipped");
    }
  });
  steps_.After(2, [this] {
    for (const char* who : kCrew) {
      // Ends the poses set at the start, such as the Lookout's "SitMale", before the walk to the
      // shared exit node begins.
      steps_.Trigger(who, "StandIdle");
      steps_.StopLooking(who);
      steps_.WalkTo(who, "CrowdExit");
    }
    WithCharacter("CO", [](CharacterGetter::TolvanCharacter& record) {
      Core::Character* co = record.Character.Get();
      auto* prop = co ? co->Owner().GetComponent<TolvanSpecialCharacter>() : nullptr;
      if (prop) {
        prop->DisableProp();
      } else {
        engine::Debug::LogWarning("The CO has no prop holder; prop left as it is");
      }
    });
    // Activated first, then moved to the lens, and set to carve last, so the navigation mesh is
    // cut where the learner looks from. Without a camera it carves at its old place.
    SetObstacleActive(true);
    if (engine::NavMeshObstacle* obstacle = navMeshObstacle.Get()) {
      Core::CustomCameraControl* camera =
          Core::CustomCameraControl::Exists() ? &Core::CustomCameraControl::Instance() : nullptr;
      engine::SceneObject* lens = camera ? camera->customCamera.Get() : nullptr;
      if (lens) {
        obstacle->Owner().GetTransform().SetPosition(lens->GetTransform().position());
      } else {
        engine::Debug::LogWarning("No cinematic camera; the obstacle stays where it is");
      }
      obstacle->SetCarving(true);
    }
  });
  steps_.After(6, [this] {
    steps_.Clip("doorClose");
    SetObstacleActive(false);
    // The crew has had 4 s to walk by now. This covers the whole registry and not just kCrew, so
    // the Captain disappears as well.
    for (const auto& object : CharacterGetter::Instance().GetAllCharacterObjects()) {
      if (engine::SceneObject* person = object.Get()) person->SetActive(false);
    }
    steps_.CameraBack(3);
    Master().ToggleMovieView(false);
    steps_.ItemButton("exit_mess", kWalkOut, "DoorButton");
  });
}

void ScPartOneMess::WalkOut() {
  // Last event of the table: no further button is offered here, and the bridge watch takes over
  // about 10 s later.
  steps_.CrossToShipFront("01_Shipfront_after_MessHall", ScenarioType::BridgeRadar, 1);
}
