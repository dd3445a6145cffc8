#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/promise/promise.h"
#include "engine/promise/promise_timer.h"
#include "foundation/execute.h"

namespace Core::Utilities {

// The scheduler's waits as promises. Each wait has a promise timer of its own,
// kept in a static list until its promise settles and advanced by the
// scheduler's per-frame step with the frame's scaled delta time.
class Execute::Promise {
 public:
  // Resolves in the first advance in which `condition` holds; never inside the call.
  static engine::Promise<void> OnCondition(Condition condition);
  // Runs `update` in every advance in which `condition` is false; resolves once it holds.
  static engine::Promise<void> UpdateUntil(Action update, Condition condition);
  // Resolves once `seconds` of scaled time have passed.
  static engine::Promise<void> Wait(float seconds);
  // Resolves at the end of the current frame.
  static engine::Promise<void> OnFrameEnd();

  // Timers of waits still pending.
  static std::size_t PendingTimerCount();
  // Drops every pending wait (a full engine reset); their promises stay pending.
  static void Clear();

 private:
  friend class Execute;
  using TimerList = std::vector<std::shared_ptr<engine::PromiseTimer>>;

  static engine::Promise<void> Track(const std::shared_ptr<engine::PromiseTimer>& timer,
                                     engine::Promise<void> promise);
  // Timers added or removed while advancing take effect in the next frame.
  static void AdvanceTimers(float deltaTime);

  static TimerList s_promiseTimers;
  static TimerList s_promiseTimerUpdates;
};

}  // namespace Core::Utilities
