/*
 * Steps a wrapped coroutine by hand: Advance clears the shared promise state, resumes and
 * rethrows, then Current and Forward read what that step left behind.
 */
#include "foundation/routine_stepper.h"

#include <exception>
#include <utility>

namespace Core {

// Empties the source handle, so only one stepper destroys the coroutine frame.
RoutineStepper::RoutineStepper(RoutineStepper&& other) noexcept
    : handle_(std::exchange(other.handle_, {})) {}

RoutineStepper::~RoutineStepper() {
  if (handle_) handle_.destroy();
}

bool RoutineStepper::Advance() {
  if (!handle_ || handle_.done()) return false;
  auto& state = *handle_.promise().state;
  // Cleared before resuming, so a step that sets no wait or value shows nothing from the previous
  // one.
  state.wait = {};
  state.current.reset();
  handle_.resume();
  // Tested before done(), so a failure in the last step throws instead of returning false.
  if (state.error) std::rethrow_exception(std::exchange(state.error, nullptr));
  return !handle_.done();
}

const std::any& RoutineStepper::Current() const {
  static const std::any kNone;
  return handle_ ? handle_.promise().state->current : kNone;
}

RoutineStepper::ForwardedWait RoutineStepper::Forward() const {
  if (!handle_) return OneFrame();
  const auto& state = *handle_.promise().state;
  return {state.wait, state.current};
}

RoutineStepper::ForwardedWait RoutineStepper::OneFrame() {
  return {{engine::WaitSpec::Kind::NextFrame, 0, {}, nullptr}, {}};
}

}  // namespace Core
