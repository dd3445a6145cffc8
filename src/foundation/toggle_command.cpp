/*
 * Wraps a bool-taking action and an optional condition as a command: the constructor insists on
 * the action, CanExecute asks the condition, and Execute unpacks the bool and passes it on.
 */
#include "foundation/toggle_command.h"

#include "foundation/argument_exception.h"
#include "foundation/invalid_cast_exception.h"

namespace Core::PropertyBindingSystem {

ToggleCommand::ToggleCommand(std::function<void(bool)> execute, bool initialState,
                             std::function<bool()> canExecute)
    : execute_(std::move(execute)),
      canExecute_(std::move(canExecute)),
      initialState_(initialState) {
  // Tests the member, since the parameter has been moved from by now.
  if (!execute_) throw ArgumentNullException("execute");
}

bool ToggleCommand::CanExecute(const engine::Value& /*parameter*/) const {
  return canExecute_ ? canExecute_() : true;
}

void ToggleCommand::Execute(const engine::Value& parameter) {
  const bool* isOn = parameter.TryGet<bool>();
  if (!isOn) {
    throw InvalidCastException("Unable to cast a " + parameter.TypeName() + " to Boolean");
  }
  execute_(*isOn);
}

}  // namespace Core::PropertyBindingSystem
