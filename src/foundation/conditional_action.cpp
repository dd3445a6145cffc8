/*
 * Hands the action to the base and keeps the condition, refusing an empty one because later tests
 * call it unchecked.
 */
#include "foundation/conditional_action.h"

#include "foundation/argument_exception.h"

namespace Core::Utilities {

ConditionalAction::ConditionalAction(std::function<bool()> conditionChecker,
                                     std::function<void()> action)
    : ConditionalExecutionBase(std::move(action)), conditionChecker_(std::move(conditionChecker)) {
  // Checks the member, since the parameter has been moved from.
  if (!conditionChecker_) throw ArgumentNullException("conditionChecker");
}

}  // namespace Core::Utilities
