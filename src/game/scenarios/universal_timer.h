#pragma once

#include <functional>
#include <string>

#include "foundation/float_observable.h"
#include "foundation/observable_behaviour.h"
#include "foundation/string_observable.h"

// The countdown of a timed scenario on the panel "TimerPanel": the panel's text is bound to
// "TimeLeftString" (minutes:seconds) and its fill image to "FillAmount" (1 at the start, 0 at the
// end). It follows the game's time scale, can drain a penalty quickly and visibly, and calls back
// once when the time is up.
class UniversalTimer : public Core::PropertyBindingSystem::ObservableBehaviour {
 public:
  static constexpr const char* kPanelName = "TimerPanel";

  UniversalTimer() = default;
  // A copy binds its own views.
  UniversalTimer(const UniversalTimer& other);

  // Sets remaining and total time and the time-out callback and shows them; the count is neither
  // started nor stopped.
  void SetTimer(float seconds, std::function<void()> onTimeOutCallback);
  void StartTimer() { running_ = true; }
  // Pauses the count; the remaining time is kept.
  void StopTimer() { running_ = false; }
  // A penalty: the count runs `reduceFactor` times faster until it has lost `seconds` more than
  // now, then at normal speed again.
  void ReduceTime(float seconds, float reduceFactor);
  float GetTimeLeft() const { return secondsRemaining_; }

  float TotalSeconds() const { return totalSeconds_; }
  bool IsRunning() const { return running_; }
  bool InReduceMode() const { return inReduceMode_; }
  const std::string& TimeLeftString() const { return timeLeftString_.Value(); }
  float FillAmount() const { return fillAmount_.Value(); }

  // "mm:ss" of whole minutes and the whole seconds within the minute.
  static std::string Format(float seconds);

  void Update() override;

 private:
  void UpdateDisplay();

  Core::PropertyBindingSystem::StringObservable timeLeftString_{"TimeLeftString"};
  Core::PropertyBindingSystem::FloatObservable fillAmount_{"FillAmount"};
  float secondsRemaining_ = 0;
  float totalSeconds_ = 0;
  bool running_ = false;
  std::function<void()> onTimeOutCallback_;
  bool inReduceMode_ = false;
  float reduceTimeTo_ = 0;
  float reduceFactor_ = 1;
};
