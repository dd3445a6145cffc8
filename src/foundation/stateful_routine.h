#pragma once

#include <exception>
#include <functional>
#include <memory>

#include "app/i_event.h"
#include "app/interfaced_event.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "foundation/execute.h"
#include "foundation/i_routine_handle.h"
#include "foundation/routine_stepper.h"

namespace Core::Utilities {

// The handle behind Execute::Routine: runs a routine on a container
// component, tracks its state, lets the caller pause, resume and stop it, and
// reports state changes and failures.
class Execute::StatefulRoutine : public IRoutineHandle,
                                 public std::enable_shared_from_this<StatefulRoutine> {
 public:
  using ExceptionHandler = std::function<void(std::exception_ptr)>;

  // Starts `routine` on `container`; its first step runs inside this call, so
  // the handle comes back Running (or already ended).
  // An exception handler given here already receives a failure of the first step.
  static std::shared_ptr<StatefulRoutine> Start(engine::Component& container,
                                                engine::Routine routine,
                                                ExceptionHandler exceptionHandler = {});

  RoutineState State() override;
  void Resume() override;
  void Pause() override;
  void Stop() override;

  // Raised with the new state on every assignment of the state.
  IEvent<RoutineState>& StateChanged() { return onStateChanged_; }

  // Receives the routine's failure instead of the error log, when set.
  const ExceptionHandler& Exceptionhandler() const { return exceptionhandler_; }
  void SetExceptionhandler(ExceptionHandler handler) { exceptionhandler_ = std::move(handler); }

  // The container while the handle still drives a routine.
  engine::Component* Container() const { return container_.Get(); }

 private:
  struct Token {};

 public:
  StatefulRoutine(Token, engine::Component& container);

 private:
  static engine::Routine Wrapper(std::shared_ptr<StatefulRoutine> self, RoutineStepper inner);
  void SetState(RoutineState state);
  void ReportFailure(std::exception_ptr error);
  void ReleaseRoutine();

  engine::Ref<engine::Component> container_;
  engine::RoutineHandle engineRoutine_;
  RoutineState state_ = RoutineState::Ready;
  InterfacedEvent<RoutineState> onStateChanged_;
  ExceptionHandler exceptionhandler_;
};

}  // namespace Core::Utilities
