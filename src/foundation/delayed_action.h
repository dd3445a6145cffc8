/*
 * Binds the delayed entry to an action without arguments: the base class decides when the delay is
 * over, and the override here only makes the call, through SafeInvoke.
 */
#pragma once

#include <functional>

#include "foundation/delayed_action_base.h"
#include "foundation/extensions.h"

namespace Core::Utilities {

// Runs its action once its delay has passed.
class DelayedAction : public DelayedActionBase<std::function<void()>> {
 public:
  DelayedAction(double delay, std::function<void()> action, bool ignoreTimeScale = false)
      : DelayedActionBase(delay, std::move(action), ignoreTimeScale) {}

 protected:
  void ExecuteAction(std::function<void()>& action) override {
    Extension::Extensions::SafeInvoke(action);
  }
};

}  // namespace Core::Utilities
