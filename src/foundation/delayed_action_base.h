#pragma once

#include "engine/core/time.h"
#include "foundation/conditional_execution_base.h"

namespace Core::Utilities {

// An entry that is due a number of seconds after it was made, on the scaled
// clock or, when ignoring the time scale, on the unscaled one. (The generic
// delayed entry; the plain-action one is DelayedAction.)
template <class TDelegate>
class DelayedActionBase : public ConditionalExecutionBase<TDelegate> {
 public:
  double TimeCreated() const { return timeCreated_; }
  double Delay() const { return delay_; }
  bool IgnoreTimeScale() const { return ignoreTimeScale_; }

 protected:
  DelayedActionBase(double delay, TDelegate action, bool ignoreTimeScale)
      : ConditionalExecutionBase<TDelegate>(std::move(action)),
        timeCreated_(Now(ignoreTimeScale)),
        delay_(delay),
        ignoreTimeScale_(ignoreTimeScale) {}

  // Both sides of the comparison come from the same clock.
  bool IsConditionTrue() override { return Now(ignoreTimeScale_) >= timeCreated_ + delay_; }

 private:
  static double Now(bool unscaled) {
    return unscaled ? engine::Time::unscaledTime() : engine::Time::time();
  }

  double timeCreated_;
  double delay_;
  bool ignoreTimeScale_;
};

}  // namespace Core::Utilities
