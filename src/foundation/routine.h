#pragma once

#include "engine/core/routine.h"

namespace Core {

// A routine whose first yielded value of exactly type T is its result.
// Callers wait on EngineRoutine() from a routine of their own, then read
// ReturnValue().
template <class T>
class Routine {
 public:
  const T& ReturnValue() const { return returnValue_; }
  void SetReturnValue(T value) { returnValue_ = std::move(value); }

  const engine::RoutineHandle& EngineRoutine() const { return engineRoutine_; }
  void SetEngineRoutine(engine::RoutineHandle routine) { engineRoutine_ = std::move(routine); }

 private:
  T returnValue_{};
  engine::RoutineHandle engineRoutine_;
};

}  // namespace Core
