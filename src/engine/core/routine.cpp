/*
 * Ends coroutines and records what a suspended one is waiting for. Awaiting a wait object stores a
 * WaitSpec in the routine's shared state, and stopping through a handle either destroys the frame
 * or, while the routine is running, leaves a request.
 */
#include "engine/core/routine.h"

#include "engine/core/time.h"

namespace engine {

void RoutineState::Destroy() {
  if (done) return;
  // A coroutine frame may be destroyed only while suspended, so a routine that stops itself is
  // just marked here.
  if (running) {
    stopRequested = true;
    return;
  }
  done = true;
  if (handle) {
    // The handle is emptied and done is set before the frame goes, so a destructor of a local in
    // it that calls Stop again returns at once.
    auto h = std::exchange(handle, {});
    h.destroy();
  }
}

void RoutineHandle::Stop() const {
  if (state_) state_->Destroy();
}

const std::any& RoutineHandle::Current() const {
  // Static, because a reference to it is returned.
  static const std::any kNone;
  return state_ ? state_->current : kNone;
}

namespace detail {
template <WaitSpec::Kind K>
void SimpleWait<K>::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
  WaitSpec spec;
  spec.kind = K;
  // The amount becomes an absolute time: waiting 2.5 seconds from time 10 gives the target 12.5.
  if constexpr (K == WaitSpec::Kind::Seconds) spec.target = Time::time() + amount;
  if constexpr (K == WaitSpec::Kind::RealSeconds) spec.target = Time::realtimeSinceStartup() + amount;
  spec.predicate = predicate;
  h.promise().state->wait = std::move(spec);
}

// The template body is defined in this source file, so each kind in use must be instantiated here
// for other files to link.
template struct SimpleWait<WaitSpec::Kind::Seconds>;
template struct SimpleWait<WaitSpec::Kind::RealSeconds>;
template struct SimpleWait<WaitSpec::Kind::NextFrame>;
template struct SimpleWait<WaitSpec::Kind::EndOfFrame>;
template struct SimpleWait<WaitSpec::Kind::FixedStep>;
template struct SimpleWait<WaitSpec::Kind::Until>;
template struct SimpleWait<WaitSpec::Kind::While>;
}  // namespace detail

detail::SimpleWait<WaitSpec::Kind::Seconds> WaitForSeconds(double seconds) { return {seconds, {}}; }
detail::SimpleWait<WaitSpec::Kind::RealSeconds> WaitForSecondsRealtime(double seconds) {
  return {seconds, {}};
}
detail::SimpleWait<WaitSpec::Kind::NextFrame> NextFrame() { return {}; }
detail::SimpleWait<WaitSpec::Kind::EndOfFrame> WaitForEndOfFrame() { return {}; }
detail::SimpleWait<WaitSpec::Kind::FixedStep> WaitForFixedUpdate() { return {}; }
detail::SimpleWait<WaitSpec::Kind::Until> WaitUntil(std::function<bool()> predicate) {
  return {0, std::move(predicate)};
}
detail::SimpleWait<WaitSpec::Kind::While> WaitWhile(std::function<bool()> predicate) {
  return {0, std::move(predicate)};
}

}  // namespace engine
