#pragma once

#include <any>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/object.h"

namespace engine {

class Component;

// What a suspended routine waits for.
struct WaitSpec {
  enum class Kind { None, NextFrame, Seconds, RealSeconds, EndOfFrame, FixedStep, Until, While, Routine };
  Kind kind = Kind::None;
  double target = 0;
  std::function<bool()> predicate;
  std::shared_ptr<struct RoutineState> other;
};

struct RoutineState {
  std::coroutine_handle<> handle;
  Ref<Component> owner;
  bool owned = false;
  WaitSpec wait;
  std::int64_t waitFrame = -1;      // frame in which the current wait began
  std::int64_t waitFixedStep = -1;  // fixed step in which the current wait began
  bool done = false;
  bool running = false;
  bool stopRequested = false;
  std::exception_ptr error;
  std::any current;  // the last value yielded with co_yield
  std::string name;

  void Destroy();
};

// Handle to a started routine.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}

  bool IsValid() const { return state_ != nullptr; }
  bool IsDone() const { return !state_ || state_->done; }
  bool IsRunning() const { return state_ && !state_->done; }
  // Stops the routine; a routine that stops itself ends at its next suspension.
  void Stop() const;
  const std::any& Current() const;
  const std::shared_ptr<RoutineState>& State() const { return state_; }
  bool operator==(const RoutineHandle& other) const { return state_ == other.state_; }

  // Awaiting a handle waits until that routine has ended (or was stopped).
  bool await_ready() const noexcept { return IsDone(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) const {
    h.promise().state->wait = {WaitSpec::Kind::Routine, 0, {}, state_};
  }
  void await_resume() const noexcept {}

 private:
  std::shared_ptr<RoutineState> state_;
};

// The return type of a routine: `Routine Walk() { co_await WaitForSeconds(1); }`.
// Start it with Component::StartRoutine; its first step runs inside that call.
class Routine {
 public:
  struct promise_type {
    std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { state->error = std::current_exception(); }

    // Yielding a value hands it to the routine's reader and waits one frame.
    template <class T>
    std::suspend_always yield_value(T&& value) {
      state->current = std::any(std::forward<T>(value));
      state->wait = {WaitSpec::Kind::NextFrame, 0, {}, nullptr};
      return {};
    }
    std::suspend_always yield_value(std::nullptr_t) {
      state->current.reset();
      state->wait = {WaitSpec::Kind::NextFrame, 0, {}, nullptr};
      return {};
    }
  };

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // Hands the coroutine over to the engine's routine runner.
  std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  std::coroutine_handle<promise_type> handle_;
};

namespace detail {
template <WaitSpec::Kind K>
struct SimpleWait {
  double amount = 0;
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
  void await_resume() const noexcept {}
};
}  // namespace detail

// Scaled seconds, measured from the start of the wait.
detail::SimpleWait<WaitSpec::Kind::Seconds> WaitForSeconds(double seconds);
detail::SimpleWait<WaitSpec::Kind::RealSeconds> WaitForSecondsRealtime(double seconds);
detail::SimpleWait<WaitSpec::Kind::NextFrame> NextFrame();
detail::SimpleWait<WaitSpec::Kind::EndOfFrame> WaitForEndOfFrame();
detail::SimpleWait<WaitSpec::Kind::FixedStep> WaitForFixedUpdate();
// Checked once a frame from the next frame on.
detail::SimpleWait<WaitSpec::Kind::Until> WaitUntil(std::function<bool()> predicate);
detail::SimpleWait<WaitSpec::Kind::While> WaitWhile(std::function<bool()> predicate);

// Waits until `target->IsDone()`; keeps the target alive meanwhile. Prefer it
// to a lambda that captures a handle by copy: the compiler we build with
// destroys such a lambda twice when it is a temporary inside co_await.
template <class T>
detail::SimpleWait<WaitSpec::Kind::Until> WaitUntilDone(const std::shared_ptr<T>& target) {
  return {0, [target] { return !target || target->IsDone(); }};
}

}  // namespace engine
