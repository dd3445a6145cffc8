/*
 * Runs a delayed or repeating call as an engine routine on a component. Construction validates the
 * arguments, fills a shared State and may start; Start launches the coroutine, which waits, calls
 * the action and then decides from the loop flag whether to go round again. The coroutine holds
 * the same State as the Timer copies, so the setters reach a running countdown.
 */
#include "foundation/timer.h"

#include "foundation/argument_exception.h"

namespace Core {

Timer::Timer(float seconds, std::function<void()> executeOnTimeout, engine::Component* behaviour,
             bool loop, bool autoStart)
    : state_(std::make_shared<State>()) {
  if (seconds < 0) throw ArgumentOutOfRangeException("seconds", "seconds must not be negative");
  if (!executeOnTimeout) throw ArgumentNullException("executeOnTimeout");
  if (engine::IsAbsent(behaviour)) throw ArgumentNullException("behaviour");
  state_->source = behaviour;
  state_->seconds = seconds;
  state_->executeOnTimeout = std::move(executeOnTimeout);
  state_->loop = loop;
  if (autoStart) Start();
}

Timer Timer::Invoke(std::function<void()> executeOnTimeout, float seconds,
                    engine::Component* behaviour) {
  return Timer(seconds, std::move(executeOnTimeout), behaviour, false, true);
}

Timer Timer::Create(std::function<void()> executeOnTimeout, float seconds,
                    engine::Component* behaviour, bool isRepeating) {
  return Timer(seconds, std::move(executeOnTimeout), behaviour, isRepeating, true);
}

void Timer::Start() {
  if (state_->enabled) return;
  state_->enabled = true;
  if (engine::Component* source = state_->source.Get())
    state_->countdown = source->StartRoutine(Countdown(state_), "Timer");
}

void Timer::Stop() {
  if (!state_->enabled) return;
  state_->enabled = false;
  if (engine::Component* source = state_->source.Get()) source->StopRoutine(state_->countdown);
}

void Timer::Dispose() {
  if (!state_->countdown.IsValid()) return;
  if (engine::Component* source = state_->source.Get()) source->StopRoutine(state_->countdown);
}

// Taking the shared pointer by value keeps the State alive in the coroutine frame after the last
// Timer is gone.
engine::Routine Timer::Countdown(std::shared_ptr<State> state) {
  while (state->enabled) {
    co_await engine::WaitForSeconds(state->seconds);
    // Called directly: a missing action fails here and ends the countdown.
    state->executeOnTimeout();
    // Loop is read after the action, so a change the action makes to it decides whether another
    // wait follows.
    state->enabled = state->loop;
  }
}

}  // namespace Core
