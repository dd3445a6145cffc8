#pragma once

#include <functional>

#include "foundation/argument_exception.h"
#include "foundation/delayed_action_base.h"
#include "foundation/extensions.h"

namespace Core::Utilities {

// After its delay (scaled time), runs its action with the getter's value at
// that moment, or with the input given when it was made.
template <class TInput>
class DelayedInputAction : public DelayedActionBase<std::function<void(TInput)>> {
 public:
  DelayedInputAction(double delay, TInput cachedInput, std::function<void(TInput)> action)
      : DelayedActionBase<std::function<void(TInput)>>(delay, std::move(action), false),
        cachedInput_(std::move(cachedInput)) {}
  DelayedInputAction(double delay, std::function<TInput()> inputGetter,
                     std::function<void(TInput)> action)
      : DelayedActionBase<std::function<void(TInput)>>(delay, std::move(action), false),
        inputGetter_(std::move(inputGetter)) {
    if (!inputGetter_) throw ArgumentNullException("inputGetter");
  }

 protected:
  void ExecuteAction(std::function<void(TInput)>& action) override {
    if (!action) return;  // the input is not even fetched for a missing action
    Extension::Extensions::SafeInvoke(action, inputGetter_ ? inputGetter_() : cachedInput_);
  }

 private:
  std::function<TInput()> inputGetter_;
  TInput cachedInput_{};
};

}  // namespace Core::Utilities
