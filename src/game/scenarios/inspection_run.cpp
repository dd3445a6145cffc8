/*
 * Plays one timed inspection round as delayed steps on the scenario's step helper. TakeTimer has
 * to come before Begin, which works on the references it stores and on the organizer handed in,
 * usually the one from FindOrganizer. Begin sets the clock, schedules the opening and leaves the
 * end to a watched condition, which calls End and then the caller's callback. Timer and panel are
 * fetched again and checked for null at each use. The steps capture this object, so it must
 * outlive them.
 */
#include "game/scenarios/inspection_run.h"

#include <utility>

#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "foundation/texts.h"
#include "game/scenarios/button_organizer.h"
#include "game/scenarios/inspection_organizer.h"
#include "game/scenarios/scenario_base.h"
#include "game/scenarios/scenario_master.h"
#include "game/scenarios/story_steps.h"
#include "game/scenarios/universal_timer.h"
#include "game/shell/tolvan_score_and_tag_tracker.h"
#include "ui/panels/multi_state_panel.h"
#include "ui/panels/panel_supervisor.h"

namespace {

using Panels = Core::Gui::PanelSupervision::PanelSupervisor;
using Panel = Core::Gui::PanelSupervision::MultiStatePanel;
using State = Core::Gui::PanelSupervision::TransitionState;

}  // namespace

InspectionOrganizer* InspectionRun::FindOrganizer() const {
  if (auto* own = scenario_.Owner().GetComponentInChildren<InspectionOrganizer>(true)) return own;
  const std::string location = ScenarioMaster::NameOf(scenario_.sceneToLoad);
  if (engine::Scene* scene = engine::Scenes::GetSceneByName(location)) {
    for (engine::SceneObject* root : scene->GetRootObjects()) {
      if (auto* found = root->GetComponentInChildren<InspectionOrganizer>(true)) return found;
    }
  }
  engine::Debug::LogError("No inspection organizer below the scenario or in the location " +
                          location + "; the inspection has no faults");
  return nullptr;
}

void InspectionRun::TakeTimer() {
  Core::Gui::PanelSupervision::ISupervisedPanel* panel =
      Panels::Exists() ? Panels::Instance().GetPanel("TimerPanel") : nullptr;
  UniversalTimer* timer = panel ? panel->SceneObject().GetComponent<UniversalTimer>() : nullptr;
  if (!timer) engine::Debug::LogWarning("The panel TimerPanel carries no countdown");
  timer_ = engine::Ref<UniversalTimer>(timer);
  panel_ = engine::Ref<Panel>(panel ? panel->SceneObject().GetComponent<Panel>() : nullptr);
}

void InspectionRun::ShowHint() const {
  steps_.Says("FadeTextPanelInGame", "WhatToDoInInspectionGame");
  steps_.After(kHintSeconds, [this] { steps_.Hide("FadeTextPanelInGame"); });
}

void InspectionRun::PanelTo(int position) const {
  if (Panel* panel = TimerPanel()) panel->Move(position, nullptr, false);
}

void InspectionRun::TimerPenalty() const {
  PanelTo(0);
  steps_.After(1, [this] {
    if (UniversalTimer* timer = Timer()) timer->ReduceTime(kPenaltySeconds, kPenaltySpeed);
    steps_.Clip("timerpenalty");
  });
  steps_.After(2, [this] {
    Panel* panel = TimerPanel();
    // By now, 2 s after the penalty began, the round may have ended and hidden the panel; moving
    // it then would disturb a panel that is on its way out.
    if (!panel || panel->State() != State::Shown) return;
    PanelTo(1);
    steps_.After(0.5f, [this] { steps_.Clip("timerfade"); });
  });
}

float InspectionRun::TimeLeft() const {
  UniversalTimer* timer = Timer();
  // Without a timer the time left counts as 0, so Begin's end condition holds at its first check
  // and End takes the round as timed out.
  return timer ? timer->GetTimeLeft() : 0;
}

void InspectionRun::Begin(InspectionOrganizer* organizer, std::function<void()> atFourSeconds,
                          std::function<void()> ended) {
  engine::Ref<InspectionOrganizer> room(organizer);
  if (UniversalTimer* timer = Timer()) {
    // Running out only logs a line here. The round itself ends through the condition below, which
    // reads the time left, so the clock must be set before that condition is watched.
    timer->SetTimer(kSeconds, [] { engine::Debug::LogError(kTimeOutLine); });
  }
  steps_.After(1, [this, room] {
    ShowHint();
    if (InspectionOrganizer* o = room.Get()) o->ActivateTriggersSelectedElements();
    PanelTo(0);
    steps_.Clip("timerreset");
  });
  steps_.After(3, [this] {
    if (ButtonOrganizer::Exists()) {
      ButtonOrganizer::Instance().AddCornerButton(
          Core::Utilities::Texts::GetLocalizedString("locate_safety_violations"), kShowHint);
    }
    PanelTo(1);
    if (UniversalTimer* timer = Timer()) timer->StartTimer();
    steps_.After(0.5f, [this] { steps_.Clip("timerfade"); });
  });
  steps_.After(4, std::move(atFourSeconds));
  steps_.When(
      [this, room] {
        // If the organizer is gone, only the clock can end the round.
        InspectionOrganizer* o = room.Get();
        return (o && o->AllAreFinished()) || TimeLeft() <= 0;
      },
      [this, room, ended = std::move(ended)] {
        End(room.Get());
        ended();
      });
}

void InspectionRun::End(InspectionOrganizer* organizer) const {
  if (organizer) {
    organizer->GenerateResults();
    organizer->DeActivateTriggersSelectedElements();
  }
  if (Panel* panel = TimerPanel()) panel->Hide();
  // The time alone decides the tag: finishing the last fault with 1 s left sets none, while
  // finishing it in the very frame the clock reaches 0 still does.
  if (TimeLeft() <= 0 && TolvanScoreAndTagTracker::Exists())
    TolvanScoreAndTagTracker::Instance().SetGameTag(kTimeWaste);
}
