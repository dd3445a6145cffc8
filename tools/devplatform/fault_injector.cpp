/*
 * Keeps the armed switches under one mutex and decides for each request what happens to it. Next()
 * only reports the decision; waiting and failing are left to its caller. An Interrupt() holds
 * until Resume(), and Clear() does not lift it.
 */
#include "devplatform/fault_injector.h"

#include <algorithm>

namespace devplatform {

bool FaultInjector::Applies(const std::string& prefix, const std::string& path) {
  return prefix.empty() || path.rfind(prefix, 0) == 0;
}

void FaultInjector::FailNext(int count, int status, const std::string& pathPrefix) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Replaces the earlier setting instead of adding to it; a negative count becomes 0, which is
  // off.
  fail_ = Counter{std::max(count, 0), status, pathPrefix, false};
}

void FaultInjector::DropNext(int count, const std::string& pathPrefix, bool afterHandling) {
  std::lock_guard<std::mutex> lock(mutex_);
  drop_ = Counter{std::max(count, 0), 0, pathPrefix, afterHandling};
}

void FaultInjector::SetDelay(std::chrono::milliseconds delay, const std::string& pathPrefix) {
  std::lock_guard<std::mutex> lock(mutex_);
  delay_ = std::clamp(delay, std::chrono::milliseconds{0}, kMaxDelay);
  delayPrefix_ = pathPrefix;
}

void FaultInjector::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  fail_ = {};
  drop_ = {};
  delay_ = std::chrono::milliseconds{0};
  delayPrefix_.clear();
}

FaultInjector::Decision FaultInjector::Next(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  Decision decision;
  if (Applies(delayPrefix_, path)) decision.delay = delay_;
  // A dropped request leaves the fail count alone: with one of each armed, the first matching
  // request is dropped and the second fails.
  if (drop_.remaining > 0 && Applies(drop_.prefix, path)) {
    --drop_.remaining;
    decision.action = drop_.afterHandling ? Action::DropAfterHandling : Action::Drop;
  } else if (fail_.remaining > 0 && Applies(fail_.prefix, path)) {
    --fail_.remaining;
    decision.action = Action::Fail;
    decision.status = fail_.status;
  }
  return decision;
}

bool FaultInjector::Sleep(std::chrono::milliseconds delay) {
  std::unique_lock<std::mutex> lock(mutex_);
  // wait_for() returns the predicate's value, true when interrupted, hence the negation; the mutex
  // is free during the wait.
  return !wake_.wait_for(lock, delay, [this] { return interrupted_; });
}

void FaultInjector::Interrupt() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    interrupted_ = true;
  }
  wake_.notify_all();
}

void FaultInjector::Resume() {
  std::lock_guard<std::mutex> lock(mutex_);
  interrupted_ = false;
}

}  // namespace devplatform
