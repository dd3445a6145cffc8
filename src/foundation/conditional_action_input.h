/*
 * Pairs a condition with an action that takes an input, for entries that the base class tests and
 * completes. Four constructors combine a plain or an input-taking checker with a stored value or a
 * getter. The base first asks for the condition and, once it holds, has the action run; both steps
 * fetch the input through the same helper.
 */
#pragma once

#include <functional>

#include "foundation/argument_exception.h"
#include "foundation/conditional_execution_base.h"
#include "foundation/extensions.h"

namespace Core::Utilities {

// A conditional entry whose action takes an input: the getter's value when a
// getter is given, else the stored input. The condition is either a plain
// checker or a checker of that same input.
template <class T>
class ConditionalActionInput : public ConditionalExecutionBase<std::function<void(T)>> {
  using Base = ConditionalExecutionBase<std::function<void(T)>>;

 public:
  ConditionalActionInput(std::function<bool()> conditionChecker, T input,
                         std::function<void(T)> action)
      : Base(std::move(action)),
        conditionChecker_(Required(std::move(conditionChecker), "conditionChecker")),
        input_(std::move(input)) {}
  // The getter is kept and not called here, so the input is read when the entry is tested or run.
  ConditionalActionInput(std::function<bool()> conditionChecker, std::function<T()> inputGetter,
                         std::function<void(T)> action)
      : Base(std::move(action)),
        conditionChecker_(Required(std::move(conditionChecker), "conditionChecker")),
        inputGetter_(Required(std::move(inputGetter), "inputGetter")) {}
  ConditionalActionInput(std::function<bool(T)> inputConditionChecker, T input,
                         std::function<void(T)> action)
      : Base(std::move(action)),
        inputConditionChecker_(Required(std::move(inputConditionChecker), "inputConditionChecker")),
        input_(std::move(input)) {}
  ConditionalActionInput(std::function<bool(T)> inputConditionChecker,
                         std::function<T()> inputGetter, std::function<void(T)> action)
      : Base(std::move(action)),
        inputConditionChecker_(Required(std::move(inputConditionChecker), "inputConditionChecker")),
        inputGetter_(Required(std::move(inputGetter), "inputGetter")) {}

 protected:
  bool IsConditionTrue() override {
    // Each constructor sets exactly one checker, so an empty input checker means that the plain
    // one is there.
    if (!inputConditionChecker_) return conditionChecker_();
    // With a getter, this fetches one value for the test and ExecuteAction fetches another for the
    // action; the two can differ.
    return inputConditionChecker_(Input());
  }
  void ExecuteAction(std::function<void(T)>& action) override {
    // Without an action the getter is not called either, and the entry still counts as complete.
    if (action) Extension::Extensions::SafeInvoke(action, Input());
  }

 private:
  // Works inside the initializer lists, so an empty callable throws before the entry exists.
  template <class F>
  static F Required(F f, const char* name) {
    if (!f) throw ArgumentNullException(name);
    return f;
  }
  T Input() const { return inputGetter_ ? inputGetter_() : input_; }

  std::function<bool()> conditionChecker_;
  std::function<bool(T)> inputConditionChecker_;
  std::function<T()> inputGetter_;
  // Stays value-initialized when a getter is given, so T must be default-constructible.
  T input_{};
};

}  // namespace Core::Utilities
