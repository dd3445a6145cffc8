#include "foundation/stateful_routine.h"

#include <string>

#include "engine/core/debug.h"

namespace Core::Utilities {

Execute::StatefulRoutine::StatefulRoutine(Token, engine::Component& container)
    : container_(&container) {}

std::shared_ptr<Execute::StatefulRoutine> Execute::StatefulRoutine::Start(
    engine::Component& container, engine::Routine routine, ExceptionHandler exceptionHandler) {
  auto self = std::make_shared<StatefulRoutine>(Token{}, container);
  self->state_ = RoutineState::Ready;
  self->exceptionhandler_ = std::move(exceptionHandler);
  engine::RoutineHandle started =
      container.StartRoutine(Wrapper(self, RoutineStepper(std::move(routine))), "StatefulRoutine");
  self->engineRoutine_ = started;
  // The engine refuses routines on an inactive container; the wrapper never ran.
  if (self->state_ == RoutineState::Ready && started.IsDone())
    self->SetState(RoutineState::Stopped);
  return self;
}

engine::Routine Execute::StatefulRoutine::Wrapper(std::shared_ptr<StatefulRoutine> self,
                                                  RoutineStepper inner) {
  while (true) {
    bool failed = false;
    bool ended = false;
    try {
      if (self->state_ == RoutineState::Ready) self->SetState(RoutineState::Running);
      if (!inner.Advance()) {
        self->SetState(RoutineState::Finished);
        self->ReleaseRoutine();
        ended = true;
      }
    } catch (...) {
      failed = true;
      self->ReportFailure(std::current_exception());
    }
    if (failed) {
      self->SetState(RoutineState::Stopped);
      self->ReleaseRoutine();
      co_return;
    }
    // After the end the wrapper is stopped at this suspension, unless it ended
    // inside Start: then it comes back next frame to report the end once more,
    // to listeners that could not have subscribed before.
    // Named, not a temporary inside co_await (GCC 12 may destroy such a temporary twice).
    RoutineStepper::ForwardedWait wait = ended ? RoutineStepper::OneFrame() : inner.Forward();
    co_await wait;
    // A pause holds at the step boundary: the wait above completes first.
    while (self->State() == RoutineState::Paused) co_await engine::NextFrame();
    if (self->State() != RoutineState::Running) break;
  }
  if (self->State() != RoutineState::Stopped) {
    self->SetState(RoutineState::Finished);
    self->ReleaseRoutine();
  }
}

void Execute::StatefulRoutine::ReportFailure(std::exception_ptr error) {
  if (exceptionhandler_) {
    // A copy: the handler may clear itself while it runs.
    ExceptionHandler handler = exceptionhandler_;
    try {
      handler(error);
    } catch (...) {
      engine::Debug::LogCurrentException("Exception handler of a routine failed");
    }
    return;
  }
  std::string message = "unknown exception";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
  }
  engine::Debug::LogError("Exception in coroutine: " + message + "\n" + engine::Debug::StackTrace(),
                          container_.Get());
  try {
    std::rethrow_exception(error);
  } catch (...) {
    engine::Debug::LogCurrentException();
  }
}

void Execute::StatefulRoutine::SetState(RoutineState state) {
  state_ = state;
  onStateChanged_.Invoke(state);
}

void Execute::StatefulRoutine::ReleaseRoutine() {
  auto keepAlive = shared_from_this();  // stopping may drop the wrapper's reference
  if (container_.Alive() && engineRoutine_.IsValid()) {
    engine::RoutineHandle routine = engineRoutine_;
    engine::Component* container = container_.Get();
    container_.Reset();
    engineRoutine_ = {};
    container->StopRoutine(routine);
  }
}

RoutineState Execute::StatefulRoutine::State() {
  if (state_ != RoutineState::Finished && !container_.Alive()) SetState(RoutineState::Stopped);
  return state_;
}

void Execute::StatefulRoutine::Stop() {
  RoutineState current = State();
  if (current == RoutineState::Running || current == RoutineState::Paused)
    SetState(RoutineState::Stopped);
  ReleaseRoutine();
}

void Execute::StatefulRoutine::Pause() {
  if (State() == RoutineState::Running) SetState(RoutineState::Paused);
}

void Execute::StatefulRoutine::Resume() {
  if (State() == RoutineState::Paused) SetState(RoutineState::Running);
}

}  // namespace Core::Utilities
