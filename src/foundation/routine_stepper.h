#pragma once

#include <any>
#include <coroutine>

#include "engine/core/routine.h"

namespace Core {

// Drives another routine step by step from inside a wrapping routine, so the
// wrapper can look at each step (its wait and yielded value) before handing
// the wait on to the engine.
class RoutineStepper {
 public:
  explicit RoutineStepper(engine::Routine routine) : handle_(routine.Release()) {}
  RoutineStepper(RoutineStepper&& other) noexcept;
  RoutineStepper& operator=(RoutineStepper&&) = delete;
  RoutineStepper(const RoutineStepper&) = delete;
  ~RoutineStepper();

  // Runs the routine to its next suspension; false once it has no further
  // step. A failure inside the routine is rethrown here.
  bool Advance();
  // The value yielded by the last step, empty when the step only waited.
  const std::any& Current() const;

  // Awaited by the wrapper: waits for what the last step asked for and shows
  // its yielded value as the wrapper's own.
  struct ForwardedWait {
    engine::WaitSpec spec;
    std::any current;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<engine::Routine::promise_type> h) const {
      h.promise().state->wait = spec;
      h.promise().state->current = current;
    }
    void await_resume() const noexcept {}
  };
  ForwardedWait Forward() const;
  // A plain one-frame wait in the same form.
  static ForwardedWait OneFrame();

 private:
  std::coroutine_handle<engine::Routine::promise_type> handle_;
};

}  // namespace Core
