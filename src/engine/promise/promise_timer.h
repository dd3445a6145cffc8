#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/promise/promise.h"

namespace engine {

// What a wait's predicate sees: time and updates since the wait began, and
// the delta of the current update.
struct PromiseTimeData {
  float elapsedTime = 0;
  float deltaTime = 0;
  int elapsedUpdates = 0;
};

// Promises resolved by time or by conditions, tested when the owner advances
// the timer (the scheduler does, once a frame with the scaled delta). Each
// Update adds the delta and tests every wait once, in the order the waits
// were made; a wait made during an Update is first tested in the next one.
// A predicate that throws rejects its wait with that exception. Waits still
// pending when the timer is destroyed stay pending.
class PromiseTimer {
 public:
  using Predicate = std::function<bool(const PromiseTimeData&)>;

  PromiseTimer();
  ~PromiseTimer();
  PromiseTimer(const PromiseTimer&) = delete;
  PromiseTimer& operator=(const PromiseTimer&) = delete;

  // Resolves in the first Update in which `seconds` have passed since the
  // call (never inside the call, even for 0).
  Promise<void> WaitFor(float seconds);
  // Resolves in the first Update in which the predicate holds. A missing
  // predicate throws std::invalid_argument.
  Promise<void> WaitUntil(Predicate predicate);
  Promise<void> WaitUntil(std::function<bool()> predicate);
  // Resolves in the first Update in which the predicate no longer holds.
  Promise<void> WaitWhile(Predicate predicate);
  Promise<void> WaitWhile(std::function<bool()> predicate);

  // Rejects a pending wait with a PromiseCancelledException and drops it;
  // false when the promise is not one of this timer's pending waits.
  bool Cancel(const Promise<void>& promise);
  // Cancels every pending wait.
  void CancelAll();

  void Update(float deltaTime);

  int PendingCount() const { return static_cast<int>(waits_.size()); }
  float CurrentTime() const { return static_cast<float>(time_); }

 private:
  struct Wait {
    Promise<void> promise;
    Predicate predicate;
    double startTime = 0;
    int startUpdate = 0;
    bool done = false;
  };

  Promise<void> Add(Predicate predicate);
  void Remove(const std::shared_ptr<Wait>& wait);

  std::vector<std::shared_ptr<Wait>> waits_;
  double time_ = 0;
  int updates_ = 0;
  // Cleared on destruction, so an Update whose handler destroyed the timer
  // stops instead of touching freed memory.
  std::shared_ptr<bool> alive_;
};

}  // namespace engine
