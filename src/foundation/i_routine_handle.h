#pragma once

namespace Core {

enum class RoutineState { Ready = 0, Running = 1, Paused = 2, Stopped = 3, Finished = 4 };

// The handle of a routine started through the scheduler.
class IRoutineHandle {
 public:
  virtual ~IRoutineHandle() = default;
  // Reading may turn the state to Stopped when the routine's owner is gone.
  virtual RoutineState State() = 0;
  virtual void Resume() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
};

}  // namespace Core
