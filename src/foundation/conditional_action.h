#pragma once

#include <functional>

#include "foundation/conditional_execution_base.h"
#include "foundation/extensions.h"

namespace Core::Utilities {

// Runs its action at the first test in which its condition holds.
class ConditionalAction : public ConditionalExecutionBase<std::function<void()>> {
 public:
  ConditionalAction(std::function<bool()> conditionChecker, std::function<void()> action);

 protected:
  bool IsConditionTrue() override { return conditionChecker_(); }
  void ExecuteAction(std::function<void()>& action) override {
    Extension::Extensions::SafeInvoke(action);
  }

 private:
  std::function<bool()> conditionChecker_;
};

}  // namespace Core::Utilities
