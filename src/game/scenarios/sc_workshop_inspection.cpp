/*
 * Runs the workshop inspection as a chain of named story events. DoNextStoryEvent() maps each name
 * to its step, and a step leads on through a button, the end of a talk, the end of the round or a
 * delay. Button actions carry the name of the next event, so ActionReceived() can store them as
 * they come. Two stores of tags decide the ending: SumUp() works on the tracker's game tags,
 * Outcome() on the player's own.
 */
#include "game/scenarios/sc_workshop_inspection.h"

#include <memory>

#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"
#include "game/scenarios/inspection_organizer.h"
#include "game/scenarios/scenario_fields.h"
#include "game/shell/tolvan_score_and_tag_tracker.h"
#include "player/player.h"

namespace {

using W = ScPartTwoWorkshop;

// Registration is a side effect of initializing this constant. The field names are the keys that
// scene files use, so a renamed one no longer matches them.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<W>("ScPartTwoWorkshop")
      .BaseType<ScenarioBase>()
      .Field("inspectionOrganizer", ScenarioFields::ComponentField(&W::inspectionOrganizer))
      .Field("toolLid", ScenarioFields::ObjectField(&W::toolLid));
  return true;
}();

ScenarioMaster& Master() { return ScenarioMaster::Instance(); }

bool PlayerHas(const std::string& tag) {
  Core::Player* player = Core::Player::Exists() ? Core::Player::Instance() : nullptr;
  return player && player->HasTag(tag);
}

}  // namespace

void ScPartTwoWorkshop::StartScenario() {
  // Set before the base start, so that the first event draws its errors from the organizer just
  // found.
  inspectionOrganizer = engine::Ref<InspectionOrganizer>(run_.FindOrganizer());
  ScenarioBase::StartScenario();
}

void ScPartTwoWorkshop::DoNextStoryEvent() {
  ScenarioBase::DoNextStoryEvent();
  const std::string event = CurrentStoryEvent();
  if (event == kFirstScenarioEvent) {
    FirstScenarioEvent();
  } else if (event == kEnter) {
    Enter();
  } else if (event == kIntroDialog) {
    IntroDialog();
  } else if (event == kDoInspection) {
    run_.Begin(
        inspectionOrganizer.Get(), [] {}, [this] { steps_.Then(kDoEndDialog); });
  } else if (event == kDoEndDialog) {
    DoEndDialog();
  } else if (event == kEndChapter) {
    // Outcome() is called when the 2 s are over, not when the delay is set up, so it sees the
    // player's tags of that moment. The master is checked again because it may be gone by then.
    steps_.After(2, [] {
      if (ScenarioMaster::Exists()) Master().StartScenarioByType(Outcome());
    });
  }
}

void ScPartTwoWorkshop::ActionReceived(const std::string& action) {
  if (!IsRunning()) return;
  ScenarioBase::ActionReceived(action);
  // The hint and the penalty act within the current event; they must not be stored as the next
  // one.
  if (action == InspectionRun::kShowHint) {
    ShowHint();
  } else if (action == InspectionRun::kPenalty) {
    TimerPenalty();
  } else {
    engine::Debug::LogError("Workshop action " + action);
    SetNextStoryEvent(action);
    ProgressWhenAllowed();
  }
}

void ScPartTwoWorkshop::DialogEndHandler(const Core::MessageSystem::MessageData& payload) {
  if (!IsRunning()) return;
  ScenarioBase::DialogEndHandler(payload);
  // The spots' talks end during the round: no step.
  if (CurrentStoryEvent() == kDoInspection) return;
  // Takes the event that the talk's own step stored beforehand, such as kDoInspection after the
  // intro.
  ProgressWhenAllowed();
  steps_.PlayerToCamera();
  steps_.CameraBack(1);
  StormSteps::Movie(false);
}

void ScPartTwoWorkshop::SumUp() {
  if (!TolvanScoreAndTagTracker::Exists()) {
    engine::Debug::LogWarning("No tag tracker in the scene; the inspections are not summed up");
    return;
  }
  TolvanScoreAndTagTracker& tags = TolvanScoreAndTagTracker::Instance();
  const bool late = tags.HasGameTag(InspectionRun::kTimeWaste);
  const bool injured = tags.HasGameTag(kFitterInjured);
  // Late without an injury, or injured without being late, gets neither tag.
  if (late && injured) {
    tags.SetGameTag(kInspectionFail);
  } else if (!late && !injured) {
    tags.SetGameTag(kInspectionSuccess);
    tags.SetGameTag(kKeyPoint);
  }
}

ScenarioMaster::ScenarioType ScPartTwoWorkshop::Outcome() {
  using T = ScenarioMaster::ScenarioType;
  // The order is the rule: a player with both "GalleySmoke" and "GalleyBurning" gets
  // GalleyBurning. Without a player each check is false and InspectionSuccess remains.
  if (PlayerHas("ShipIsBurning")) return T::ShipIsBurning;
  if (PlayerHas("GalleyBurning")) return T::GalleyBurning;
  if (PlayerHas("GalleySmoke")) return T::SmokeInGalley;
  return T::InspectionSuccess;
}

void ScPartTwoWorkshop::FirstScenarioEvent() {
  if (InspectionOrganizer* organizer = inspectionOrganizer.Get()) {
    organizer->SelectInspectionErrors();
    organizer->SwitchObjectsForSelected();
  }
  run_.TakeTimer();
  steps_.PlayerTo("PlayerStart");
  steps_.CameraGlide("Initial", "LookAtDoor", 4);
  Master().ToggleMovieView(true);
  steps_.DoorOpens();
  steps_.Says("ScenarioIntroPanel", "02_Door_WorkshopInspection");
  steps_.WalkTo("CE", "CEWalkIn");
  steps_.After(5, [this] { steps_.ItemButton("click_to_enter", kEnter, "DoorButton"); });
}

void ScPartTwoWorkshop::Enter() {
  steps_.PlaceAt("CE", "CEToolkit");
  steps_.Trigger("CE", "Work");
  steps_.PlayerTo("PlayerStart");
  steps_.CameraBack(2);
  steps_.Clip("toolbox");
  steps_.After(2, [this] {
    Master().ToggleMovieView(false);
    steps_.Hide("ScenarioIntroPanel");
    steps_.DoorCloses();
  });
  // Both delays count from the entry, so the lid and the talk button come 4 s after the door
  // closes.
  steps_.After(6, [this] {
    OpenLid();
    steps_.TalkButton("CE", kIntroDialog);
    steps_.LookAtPlayerCamera("CE");
  });
}

void ScPartTwoWorkshop::OpenLid() const {
  engine::SceneObject* lid = toolLid.Get();
  if (!lid) {
    engine::Debug::LogWarning("The workshop has no tool lid; it stays as it is");
    return;
  }
  // A slerp to no turn at all takes the shortest way.
  const engine::Quaternion from = lid->GetTransform().localRotation();
  // The tween outlives this call, so it holds the lid by reference and skips the turn once the lid
  // is gone.
  engine::Ref<engine::SceneObject> target(lid);
  // Shared by the getter and the setter, which both need the progress after this function has
  // returned.
  auto part = std::make_shared<float>(0.0f);
  engine::Tweens::To<float>(
      [part] { return *part; },
      [part, target, from](float t) {
        *part = t;
        // Always turns from the stored start, not from the current rotation: a lid at -70 degrees
        // is at -35 when t is 0.5.
        if (engine::SceneObject* o = target.Get())
          o->GetTransform().SetLocalRotation(glm::slerp(from, engine::Quaternion(1, 0, 0, 0), t));
      },
      1.0f, kLidSeconds);
}

void ScPartTwoWorkshop::IntroDialog() {
  Master().ToggleMovieView(true);
  steps_.CameraTo("IntroDialog", 2, true);
  steps_.LookAtPlayerCamera("CE");
  steps_.DialogWith(kBefore, "CE");
  steps_.LookAtCamera("CE");
  SetNextStoryEvent(kDoInspection);
}

void ScPartTwoWorkshop::DoEndDialog() {
  StormSteps::ClearButtons();
  Master().ToggleMovieView(true);
  steps_.LookAtPlayerCamera("CE");
  steps_.DialogWith(kAfter, "CE");
  steps_.LookAtCamera("CE");
  // Comes after the round, whose tags it needs, and before kEndChapter.
  SumUp();
  SetNextStoryEvent(kEndChapter);
}
