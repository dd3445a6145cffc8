#pragma once

#include <functional>
#include <string>

#include "engine/core/object.h"

namespace Core::Gui::PanelSupervision {
class MultiStatePanel;
}

class InspectionOrganizer;
class ScenarioBase;
class StormSteps;
class UniversalTimer;

// What the galley and the workshop inspection share: the room's organizer, the countdown on the
// panel "TimerPanel" with its two places (0 where it is set and penalised, 1 where it runs), the
// hint, the penalty for a distraction taken up, and the timed round itself, from the clock's
// setting to the results.
class InspectionRun {
 public:
  static constexpr float kSeconds = 600;
  static constexpr float kPenaltySeconds = 200;
  static constexpr float kPenaltySpeed = 310;
  static constexpr float kHintSeconds = 7;
  static constexpr const char* kShowHint = "_ShowHint";
  static constexpr const char* kPenalty = "distractionPenalty";
  static constexpr const char* kTimeWaste = "TimeWaste";
  static constexpr const char* kTimeOutLine = "Time OUT!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!";

  InspectionRun(ScenarioBase& scenario, StormSteps& steps) : scenario_(scenario), steps_(steps) {}

  // The first organizer among the scenario object's children; else, since a scene field cannot
  // reach into a location scene, the first one in the scenario's loaded location scene. Null,
  // logged, when there is none.
  InspectionOrganizer* FindOrganizer() const;

  // The countdown and its panel, taken from the panel "TimerPanel" (logged when missing).
  void TakeTimer();
  UniversalTimer* Timer() const { return timer_.Get(); }
  Core::Gui::PanelSupervision::MultiStatePanel* TimerPanel() const { return panel_.Get(); }

  // The hint on "FadeTextPanelInGame", hidden again 7 s later.
  void ShowHint() const;
  // 200 s off the clock, counted down fast; the panel comes forward meanwhile and goes back to
  // its running place only while it is still shown.
  void TimerPenalty() const;

  // The timed round of `organizer`: the clock is set, the spots come alive after 1 s, the clock
  // runs after 3 s; `atFourSeconds` runs 1 s after that. Every frame from now on the round ends
  // when every counted fault is dealt with or the clock is at 0: the results are recorded, the
  // spots go dark, the panel goes, "TimeWaste" is set when the clock ran out, and `ended` runs.
  void Begin(InspectionOrganizer* organizer, std::function<void()> atFourSeconds,
             std::function<void()> ended);
  float TimeLeft() const;

 private:
  void PanelTo(int position) const;
  void End(InspectionOrganizer* organizer) const;

  ScenarioBase& scenario_;
  StormSteps& steps_;
  engine::Ref<UniversalTimer> timer_;
  engine::Ref<Core::Gui::PanelSupervision::MultiStatePanel> panel_;
};
