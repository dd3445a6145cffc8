/*
 * Counts a time budget down frame by frame and publishes it to bound views as text and as a share
 * of the total. SetTimer loads the budget, StartTimer lets Update subtract frame time, and
 * ReduceTime makes Update multiply that time until a lower mark is reached. SetTimer and Update
 * both finish in UpdateDisplay, the one place that writes the two observables. At zero, Update
 * calls the callback and then leaves the timer stopped at 0.
 */
#include "game/scenarios/universal_timer.h"

#include <cmath>
#include <cstdio>

#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "foundation/observed_property.h"

namespace {

const bool kRegistered = [] {
  // The panel's views bind to these two by name.
  engine::TypeRegistry::Register<UniversalTimer>("UniversalTimer")
      .BaseType<Core::PropertyBindingSystem::ObservableBehaviour>()
      .Property(Core::PropertyBindingSystem::ObservedProperty("TimeLeftString", "String",
                                                              &UniversalTimer::TimeLeftString))
      .Property(Core::PropertyBindingSystem::ObservedProperty("FillAmount", "Single",
                                                              &UniversalTimer::FillAmount));
  return true;
}();

}  // namespace

UniversalTimer::UniversalTimer(const UniversalTimer& other)
    : ObservableBehaviour(other),
      timeLeftString_(other.timeLeftString_),
      fillAmount_(other.fillAmount_),
      secondsRemaining_(other.secondsRemaining_),
      totalSeconds_(other.totalSeconds_),
      running_(other.running_),
      onTimeOutCallback_(other.onTimeOutCallback_),
      inReduceMode_(other.inReduceMode_),
      reduceTimeTo_(other.reduceTimeTo_),
      reduceFactor_(other.reduceFactor_) {}

void UniversalTimer::SetTimer(float seconds, std::function<void()> onTimeOutCallback) {
  if (!(seconds > 0)) {
    engine::Debug::LogWarning("UniversalTimer: a budget of " + std::to_string(seconds) +
                              " s runs out at the first counted frame");
  }
  secondsRemaining_ = seconds;
  totalSeconds_ = seconds;
  onTimeOutCallback_ = std::move(onTimeOutCallback);
  UpdateDisplay();
}

void UniversalTimer::ReduceTime(float seconds, float reduceFactor) {
  inReduceMode_ = true;
  // The mark counts from the time left now: 200 s off 600 gives 400. A second penalty replaces the
  // mark and the factor.
  reduceTimeTo_ = secondsRemaining_ - seconds;
  reduceFactor_ = reduceFactor;
}

std::string UniversalTimer::Format(float seconds) {
  const long whole = seconds > 0 ? static_cast<long>(std::floor(seconds)) : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02ld:%02ld", whole / 60, whole % 60);
  return text;
}

void UniversalTimer::Update() {
  if (!running_) return;
  float step = engine::Time::deltaTime();
  // Tested before the subtraction, so the last fast step may pass the mark; the next frame clears
  // the mode.
  if (inReduceMode_ && secondsRemaining_ > reduceTimeTo_) {
    step *= reduceFactor_;
  } else {
    inReduceMode_ = false;
  }
  secondsRemaining_ -= step;
  if (secondsRemaining_ <= 0) {
    if (onTimeOutCallback_) {
      // A copy: the callback may set a new timer and with it a new callback.
      const std::function<void()> callback = onTimeOutCallback_;
      callback();
    } else {
      engine::Debug::LogWarning("UniversalTimer: the time is up and no callback was set");
    }
    // After the callback, so a restart from inside it is undone: the timer ends finished.
    secondsRemaining_ = 0;
    // A mark below zero, as 30 - 200 = -170, is not reached before the time-out; left on, the mode
    // would drain the next budget fast.
    inReduceMode_ = false;
    running_ = false;
  }
  UpdateDisplay();
}

void UniversalTimer::UpdateDisplay() {
  const engine::Ref<engine::Object> self(this);
  timeLeftString_.Set(self, Format(secondsRemaining_), PropertyChanged(), {});
  // A budget of nothing has no share left (rather than 0 / 0).
  const float fill = totalSeconds_ > 0 ? secondsRemaining_ / totalSeconds_ : 0.0f;
  fillAmount_.Set(self, fill, PropertyChanged(), {});
}
