#pragma once

#include <map>
#include <string>
#include <vector>

#include "dialogs/autonome_npc_conversation.h"
#include "engine/anim/animator.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/ui/canvas_group.h"
#include "game/scenarios/universal_timer.h"
#include "tests/support/inspection_world.h"
#include "tests/support/nav_floor.h"
#include "tests/support/ui_test_scene.h"
#include "ui/panels/multi_state_panel.h"

namespace testsupport {

// An inspection scenario's world: InspectionWorld's wheel, tracker, end screen and location
// scene, plus the cook in the cast, the crew with navigation agents on a floor, the panels the
// scripts write to, the countdown on the two-position panel "TimerPanel", the driver's chatter
// player and front-of-ship spot.
class InspectionScenarioWorld : public InspectionWorld {
 protected:
  void SetUp() override {
    moreCast = {"ChCook"};
    InspectionWorld::SetUp();
    UseTexts({"02_Door_GalleyInspection", "02_Door_WorkshopInspection", "WhatToDoInInspectionGame",
              "locate_safety_violations", "click_to_enter", "leave_room",
              "02_Shipfront_before_WorkshopInspection"});
    UseSounds({"timerreset", "timerfade", "timerpenalty", "doorOpen", "doorClose", "ferry",
               "chipambience", "toolbox"});
    introText = MessagePanel("ScenarioIntroPanel");
    hint = MessagePanel("FadeTextPanelInGame");
    fadeText =
        panels->GetPanel("FadeTextPanel")->SceneObject().AddComponent<PanelMessageReceiver>();
    for (const char* name : {"DialogPanel", "BlackOut"}) AddPanel(name);
    MakeCountdown();
    chatter = engine::SceneObject::Create("Chatter", game)
                  ->AddComponent<Core::Dialogs::AutonomeNpcConversation>();
    master->autonomeNpcConversation = engine::Ref<Core::Dialogs::AutonomeNpcConversation>(chatter);
    front = engine::SceneObject::Create("FrontShip", game);
    front->GetTransform().SetPosition({0, 20, -50});
    master->frontShipCamTrans = engine::Ref<engine::SceneObject>(front);
    AddWalkableFloor("RoomFloor", 40);
    ASSERT_TRUE(BakeNavMesh());
    for (const char* who : {"CO", "CE", "ChCook"}) {
      engine::SceneObject& person = Registry().GetC(who)->Character->Owner();
      person.AddComponent<engine::NavMeshAgent>();
      person.GetComponent<engine::Animator>()->locomotion.enabled = true;
    }
  }

  // The countdown's panel, registered with the supervisor as "TimerPanel".
  void MakeCountdown() {
    auto& canvas = testing_support::UiBuilder::Canvas("TimerCanvas");
    auto& rect = testing_support::UiBuilder::Rect("TimerPanel", canvas.Owner(), {0, 0}, {100, 50});
    rect.Owner().AddComponent<engine::ui::CanvasGroup>();
    timerPanel = rect.Owner().AddComponent<Core::Gui::PanelSupervision::MultiStatePanel>();
    for (engine::Vector3 at : {engine::Vector3(0, 200, 0), engine::Vector3(300, 200, 0)}) {
      timerPanel->positions.emplace_back(Core::Gui::Animation::RectTransformData::Create(
          {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, at, engine::Quaternion(1, 0, 0, 0)));
    }
    // As in the driver's scene: the countdown keeps running while its panel is hidden.
    timerPanel->deactivateOnHide = false;
    timerPanel->Init();
    panels->AddPanel(*timerPanel);
    timer = rect.Owner().AddComponent<UniversalTimer>();
  }

  // A new organizer with its conversation player below `owner` (a scenario's object); AddSpot
  // then adds to it.
  void OrganizerBelow(engine::SceneObject& owner) {
    engine::SceneObject* object = engine::SceneObject::CreateChild("Organizer", owner);
    conversation = object->AddComponent<Core::Dialogs::AutonomeNpcConversation>();
    organizer = object->AddComponent<InspectionOrganizer>();
    organizer->escalatingDialogName = kEscalating;
    spots.clear();
  }
  void Counts(int fire, int injury, int audit, int distraction) const {
    organizer->numberOfFireItems = fire;
    organizer->numberOfInjuryItems = injury;
    organizer->numberOfAuditErrors = audit;
    organizer->numberOfDistractions = distraction;
  }

  // The learner clicks the spot and discusses it to the end of its talk (or, for a distraction,
  // of its part of the escalating dialog).
  void Discuss(Spot* spot) {
    ASSERT_TRUE(Clickable(*spot)) << spot->Owner().Name();
    Click(*spot);
    Frames(1);
    Choose(Spot::kDiscuss);
    Frames(1);
    // A spot's own dialog waits to be ended; the escalating one ends by itself.
    ASSERT_TRUE(Until([&] { return dialogs->IsInDialog() || !spot->IsRunning(); }, 60));
    if (dialogs->IsInDialog()) dialogs->EndDialog();
    ASSERT_TRUE(Until([&] { return !spot->IsRunning(); }, 120)) << spot->Owner().Name();
    Frames(1);
  }
  // The learner clicks the spot and ignores it.
  void Ignore(Spot* spot) {
    ASSERT_TRUE(Clickable(*spot)) << spot->Owner().Name();
    Click(*spot);
    Frames(1);
    Choose(Spot::kIgnore);
    Frames(2);
  }
  // The learner presses the corner twin of the offered action.
  void PressAction(const std::string& action) {
    const Pair pair = PairOf(action);
    ASSERT_NE(pair, nullptr) << action << " is not on offer";
    Press(*pair->CornerButton.Get());
    Frames(1);
  }
  bool Tagged(const std::string& tag) const { return tracker->HasGameTag(tag); }
  float TimeLeft() const { return timer->GetTimeLeft(); }

  PanelMessageReceiver* introText = nullptr;
  PanelMessageReceiver* hint = nullptr;
  PanelMessageReceiver* fadeText = nullptr;
  Core::Gui::PanelSupervision::MultiStatePanel* timerPanel = nullptr;
  UniversalTimer* timer = nullptr;
  Core::Dialogs::AutonomeNpcConversation* chatter = nullptr;
  engine::SceneObject* front = nullptr;
};

}  // namespace testsupport
