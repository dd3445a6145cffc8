/*
 * Shows and hides a test panel on a countdown. The Show and Hide overloads reduce their arguments
 * to a direction and a length for Transit, which either completes at once or arms the countdown
 * that Update drains and Finish ends. Init puts the panel in Hidden, so that a first Show has a
 * state to leave.
 */
#pragma once

#include <optional>

#include "engine/core/time.h"
#include "ui/panels/supervised_panel_base.h"

namespace testsupport {

// A panel kind for tests: a show or hide runs for its duration of scaled
// time, counted down in the panel's per-frame step, and a skipped one
// completes inside the call.
class SteppedPanel : public Core::Gui::PanelSupervision::SupervisedPanelBase {
 public:
  using TransitionState = Core::Gui::PanelSupervision::TransitionState;
  using Callback = Core::Gui::PanelSupervision::ISupervisedPanel::Callback;
  using SupervisedPanelBase::Hide;
  using SupervisedPanelBase::Show;

  void Init() override { UpdateTransitionState(TransitionState::Hidden, true); }
  void Show(Callback onComplete, std::optional<float> duration) override {
    Transit(true, std::move(onComplete), duration.value_or(TransitionDuration()));
  }
  void Show(Callback onComplete, bool skipAnimation) override {
    // Any negative length means skip in Transit, while 0 still waits for the next Update.
    Transit(true, std::move(onComplete), skipAnimation ? -1.0f : TransitionDuration());
  }
  void Hide(Callback onComplete, std::optional<float> duration) override {
    Transit(false, std::move(onComplete), duration.value_or(TransitionDuration()));
  }
  void Hide(Callback onComplete, bool skipAnimation) override {
    Transit(false, std::move(onComplete), skipAnimation ? -1.0f : TransitionDuration());
  }

  void Update() override {
    if (!running_) return;
    remaining_ -= engine::Time::deltaTime();
    // With 0.25 left and steps of 0.125, the second Update reaches 0 and finishes.
    if (remaining_ <= 0) Finish();
  }
  // Ends a running transition now.
  void Finish() {
    if (!running_) return;
    running_ = false;
    // Moved out, with running_ already cleared, so a transition started during completion keeps
    // its own callback and countdown.
    Callback done = std::move(onComplete_);
    CompleteTransition(showing_, false, done);
  }

 private:
  void Transit(bool show, Callback onComplete, float duration) {
    const TransitionState target = show ? TransitionState::Shown : TransitionState::Hidden;
    const TransitionState moving =
        show ? TransitionState::ShowTransition : TransitionState::HideTransition;
    // A repeated request in the same direction ends here, and its callback is not kept.
    if (State() == target || State() == moving) return;
    const bool skipped = duration < 0;
    running_ = false;  // an interrupted transition is dropped
    showing_ = show;
    BeginTransition(show, skipped);
    if (skipped) {
      CompleteTransition(show, true, onComplete);
      return;
    }
    onComplete_ = std::move(onComplete);
    remaining_ = duration;
    running_ = true;
  }

  bool running_ = false;
  bool showing_ = false;
  float remaining_ = 0;
  Callback onComplete_;
};

}  // namespace testsupport
