#pragma once

#include <memory>
#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "foundation/routine.h"
#include "foundation/routine_stepper.h"

namespace Core {

// Routine helpers for behaviour components.
class BehaviourExt {
 public:
  // Runs `routine` on `behaviour` until it yields a value of exactly type T
  // (a derived type does not count), which becomes the result; the routine
  // then ends without a further frame. Other steps wait as they asked.
  template <class T>
  static std::shared_ptr<Routine<T>> StartRoutine(engine::Component& behaviour,
                                                  engine::Routine routine) {
    auto result = std::make_shared<Routine<T>>();
    result->SetEngineRoutine(
        behaviour.StartRoutine(ResultWrapper<T>(result, RoutineStepper(std::move(routine))),
                               "Routine<" + std::string(typeid(T).name()) + ">"));
    return result;
  }

 private:
  template <class T>
  static engine::Routine ResultWrapper(std::shared_ptr<Routine<T>> result, RoutineStepper inner) {
    while (inner.Advance()) {
      const std::any& current = inner.Current();
      if (current.has_value() && current.type() == typeid(T)) {
        result->SetReturnValue(std::any_cast<T>(current));
        co_return;
      }
      RoutineStepper::ForwardedWait wait = inner.Forward();  // named: see StatefulRoutine
      co_await wait;
    }
  }
};

}  // namespace Core
