#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/debug.h"
#include "foundation/i_conditional_execution.h"
#include "foundation/i_deferred_execution.h"

namespace Core::Utilities {

template <class T>
struct IsDelegate : std::false_type {};
template <class R, class... Args>
struct IsDelegate<std::function<R(Args...)>> : std::true_type {};

// Whether an entry is waiting, ran, or was dropped (cancelled or failed).
enum class ExecutionState { Pending = 0, Complete = 1, Canceled = 2 };

// State and failure handling shared by every scheduler entry. TDelegate is the
// callable type of the entry's action.
template <class TDelegate>
class ConditionalExecutionBase : public IDeferredExecution, public IConditionalExecution {
  static_assert(IsDelegate<TDelegate>::value, "ConditionalExecutionBase needs a delegate type");

 public:
  void ForceExecute() override {
    if (executionState_ == ExecutionState::Pending) ExecuteActionInternal();
  }
  bool HasExecuted() const override { return executionState_ == ExecutionState::Complete; }
  void Cancel() override {
    if (executionState_ != ExecutionState::Pending) return;
    engine::Debug::Log("Cancelled");
    executionState_ = ExecutionState::Canceled;
  }
  // During a pass: a condition that fails ends this entry (logged) so the pass
  // reaches the entries behind it.
  bool CheckExecute() override {
    if (executionState_ != ExecutionState::Pending) return true;
    bool due = false;
    try {
      due = IsConditionTrue();
    } catch (...) {
      executionState_ = ExecutionState::Canceled;
      engine::Debug::LogCurrentException("Condition of a scheduled action failed");
      return true;
    }
    if (!due) return false;
    ExecuteActionInternal();
    return true;
  }
  // The first test when an entry is registered: a failing condition goes to
  // the registering caller.
  bool CheckExecuteAtRegistration() {
    if (executionState_ != ExecutionState::Pending) return true;
    if (!IsConditionTrue()) return false;
    ExecuteActionInternal();
    return true;
  }

  ExecutionState State() const { return executionState_; }

 protected:
  explicit ConditionalExecutionBase(TDelegate action) : action_(std::move(action)) {}

  virtual bool IsConditionTrue() = 0;
  virtual void ExecuteAction(TDelegate& action) = 0;

 private:
  void ExecuteActionInternal() {
    try {
      ExecuteAction(action_);
    } catch (...) {
      executionState_ = ExecutionState::Canceled;
      engine::Debug::LogCurrentException("Scheduled action failed");
    }
    // An action that cancelled its own handle stays cancelled.
    if (executionState_ == ExecutionState::Pending) executionState_ = ExecutionState::Complete;
  }

  TDelegate action_;
  ExecutionState executionState_ = ExecutionState::Pending;
};

}  // namespace Core::Utilities
