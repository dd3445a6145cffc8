#pragma once

#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace Core {

// A one-shot or repeating timer that calls an action every so many seconds of
// scaled time, through a routine on a behaviour component. Copies share one
// timer; dropping the last copy does not stop a running countdown (Stop or
// Dispose do).
class Timer {
 public:
  // Throws ArgumentOutOfRangeException("seconds") for a negative time and
  // ArgumentNullException naming the missing action, else the missing behaviour.
  Timer(float seconds, std::function<void()> executeOnTimeout, engine::Component* behaviour,
        bool loop, bool autoStart);

  // A started one-shot timer.
  static Timer Invoke(std::function<void()> executeOnTimeout, float seconds,
                      engine::Component* behaviour);
  // A started timer that repeats when `isRepeating`.
  static Timer Create(std::function<void()> executeOnTimeout, float seconds,
                      engine::Component* behaviour, bool isRepeating);

  void Start();
  void Stop();
  // Stops the countdown but leaves Enabled as it was.
  void Dispose();

  bool Enabled() const { return state_->enabled; }
  // Does not stop a running countdown: its pending call still happens.
  void SetEnabled(bool enabled) { state_->enabled = enabled; }
  float Seconds() const { return state_->seconds; }
  // Applies from the next wait on.
  void SetSeconds(float seconds) { state_->seconds = seconds; }
  const std::function<void()>& ExecuteOnTimeout() const { return state_->executeOnTimeout; }
  void SetExecuteOnTimeout(std::function<void()> action) {
    state_->executeOnTimeout = std::move(action);
  }
  bool Loop() const { return state_->loop; }
  void SetLoop(bool loop) { state_->loop = loop; }

 private:
  struct State {
    engine::Ref<engine::Component> source;
    engine::RoutineHandle countdown;
    bool enabled = false;
    float seconds = 0;
    std::function<void()> executeOnTimeout;
    bool loop = false;
  };
  static engine::Routine Countdown(std::shared_ptr<State> state);

  std::shared_ptr<State> state_;
};

}  // namespace Core
