/*
 * Holds pending waits and tests their predicates on each Update, settling the promise handed out
 * by Add. The WaitFor, WaitUntil and WaitWhile forms are all reduced to one predicate over
 * PromiseTimeData. Settling runs handlers synchronously, and these may add waits, cancel others or
 * destroy the timer. The loops therefore walk a copy of the list, take a wait out before settling
 * it, and check the shared alive_ flag afterwards.
 */
#include "engine/promise/promise_timer.h"

#include <algorithm>
#include <stdexcept>

#include "engine/promise/promise_cancelled_exception.h"

namespace engine {

PromiseTimer::PromiseTimer() : alive_(std::make_shared<bool>(true)) {}

PromiseTimer::~PromiseTimer() { *alive_ = false; }

Promise<void> PromiseTimer::Add(Predicate predicate) {
  if (!predicate) throw std::invalid_argument("predicate");
  auto wait = std::make_shared<Wait>();
  wait->predicate = std::move(predicate);
  // Both starting points are kept so that elapsed values are relative: a 1 second wait made at
  // time 5 is due at 6.
  wait->startTime = time_;
  wait->startUpdate = updates_;
  waits_.push_back(wait);
  return wait->promise;
}

Promise<void> PromiseTimer::WaitFor(float seconds) {
  return Add([seconds](const PromiseTimeData& t) { return t.elapsedTime >= seconds; });
}

Promise<void> PromiseTimer::WaitUntil(Predicate predicate) { return Add(std::move(predicate)); }

Promise<void> PromiseTimer::WaitUntil(std::function<bool()> predicate) {
  // Must be checked before wrapping, since the lambda around an empty function is itself not empty
  // and would pass the check in Add.
  if (!predicate) throw std::invalid_argument("predicate");
  return Add([predicate = std::move(predicate)](const PromiseTimeData&) { return predicate(); });
}

Promise<void> PromiseTimer::WaitWhile(Predicate predicate) {
  if (!predicate) throw std::invalid_argument("predicate");
  return Add(
      [predicate = std::move(predicate)](const PromiseTimeData& t) { return !predicate(t); });
}

Promise<void> PromiseTimer::WaitWhile(std::function<bool()> predicate) {
  if (!predicate) throw std::invalid_argument("predicate");
  return Add([predicate = std::move(predicate)](const PromiseTimeData&) { return !predicate(); });
}

void PromiseTimer::Remove(const std::shared_ptr<Wait>& wait) {
  // The flag reaches loops that hold an older copy of the list, where erasing from waits_ has no
  // effect.
  wait->done = true;
  std::erase(waits_, wait);
}

bool PromiseTimer::Cancel(const Promise<void>& promise) {
  auto it = std::find_if(waits_.begin(), waits_.end(),
                         [&](const auto& w) { return !w->done && w->promise == promise; });
  if (it == waits_.end()) return false;
  // Keeps the wait alive after Remove erases the list's own pointer, which also invalidates the
  // iterator.
  std::shared_ptr<Wait> wait = *it;
  Remove(wait);
  wait->promise.Reject(PromiseCancelledException("The wait was cancelled."));
  return true;
}

void PromiseTimer::CancelAll() {
  // Waits added by a rejection handler are not in this copy and stay pending.
  auto waits = waits_;
  auto alive = alive_;
  for (const auto& wait : waits) {
    if (wait->done) continue;
    Remove(wait);
    wait->promise.Reject(PromiseCancelledException("The wait was cancelled."));
    if (!*alive) return;
  }
}

void PromiseTimer::Update(float deltaTime) {
  time_ += deltaTime;
  ++updates_;
  auto alive = alive_;
  // Waits added while the handlers run are tested from the next update.
  const auto waits = waits_;
  for (const auto& wait : waits) {
    // A handler earlier in this pass may have cancelled this wait; settling it twice would throw.
    if (wait->done) continue;
    PromiseTimeData data;
    // Subtracted as doubles and narrowed afterwards, so short waits stay precise when the clock is
    // large.
    data.elapsedTime = static_cast<float>(time_ - wait->startTime);
    data.deltaTime = deltaTime;
    data.elapsedUpdates = updates_ - wait->startUpdate;
    bool ready = false;
    try {
      ready = wait->predicate(data);
    } catch (...) {
      Remove(wait);
      wait->promise.Reject(std::current_exception());
      if (!*alive) return;
      continue;
    }
    if (!ready) continue;
    Remove(wait);
    wait->promise.Resolve();
    if (!*alive) return;
  }
}

}  // namespace engine
