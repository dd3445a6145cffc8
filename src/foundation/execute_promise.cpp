/*
 * Turns waits into promises by giving each timed or conditional wait its own promise timer, held
 * in a shared live list until the promise settles. The scheduler's frame step calls AdvanceTimers,
 * which copies that list and updates the copy, so callbacks can add or erase timers meanwhile.
 * Frame-end waits use no timer and resolve from the scheduler's end-of-frame queue.
 */
#include "foundation/execute_promise.h"

#include <algorithm>
#include <exception>

#include "foundation/argument_exception.h"

namespace Core::Utilities {

Execute::Promise::TimerList Execute::Promise::s_promiseTimers;
Execute::Promise::TimerList Execute::Promise::s_promiseTimerUpdates;

engine::Promise<void> Execute::Promise::Track(const std::shared_ptr<engine::PromiseTimer>& timer,
                                              engine::Promise<void> promise) {
  // Listed before Finally is attached, so the callback finds an entry to erase however early it
  // runs.
  s_promiseTimers.push_back(timer);
  std::weak_ptr<engine::PromiseTimer> weak = timer;
  // The weak capture adds no owner: once the lists have let go of the timer, the callback returns
  // early.
  promise.Finally([weak] {
    auto settled = weak.lock();
    if (!settled) return;
    std::erase(s_promiseTimers, settled);
  });
  return promise;
}

engine::Promise<void> Execute::Promise::OnCondition(Condition condition) {
  if (!condition) throw ArgumentNullException("condition");
  auto timer = std::make_shared<engine::PromiseTimer>();
  return Track(timer, timer->WaitUntil(std::move(condition)));
}

engine::Promise<void> Execute::Promise::UpdateUntil(Action update, Condition condition) {
  if (!condition) throw ArgumentNullException("condition");
  auto timer = std::make_shared<engine::PromiseTimer>();
  // A missing update fails in the first advance that needs it, rejecting the wait.
  auto predicate = [update = std::move(update), condition = std::move(condition)]() -> bool {
    if (condition()) return true;
    update();
    return false;
  };
  return Track(timer, timer->WaitUntil(std::function<bool()>(std::move(predicate))));
}

engine::Promise<void> Execute::Promise::Wait(float seconds) {
  auto timer = std::make_shared<engine::PromiseTimer>();
  return Track(timer, timer->WaitFor(seconds));
}

engine::Promise<void> Execute::Promise::OnFrameEnd() {
  engine::Promise<void> promise;
  OnEndOfFrame([promise] {
    try {
      promise.Resolve();
    } catch (...) {
      // If the promise has already settled, an exception thrown out of Resolve is swallowed here
      // and does not reach the end-of-frame queue.
      if (promise.IsPending()) promise.Reject(std::current_exception());
    }
  });
  return promise;
}

std::size_t Execute::Promise::PendingTimerCount() { return s_promiseTimers.size(); }

void Execute::Promise::AdvanceTimers(float deltaTime) {
  // The copy shares ownership, so a timer erased from the live list during the pass stays alive
  // until the copy is cleared.
  s_promiseTimerUpdates.clear();
  s_promiseTimerUpdates.insert(s_promiseTimerUpdates.end(), s_promiseTimers.begin(),
                               s_promiseTimers.end());
  // By index: a settling promise may start new waits, which only touch the live list.
  for (std::size_t i = 0; i < s_promiseTimerUpdates.size(); ++i)
    s_promiseTimerUpdates[i]->Update(deltaTime);
  s_promiseTimerUpdates.clear();
}

void Execute::Promise::Clear() {
  s_promiseTimers.clear();
  s_promiseTimerUpdates.clear();
}

}  // namespace Core::Utilities
