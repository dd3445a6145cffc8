/*
 * Keeps a button's action and optional condition as replaceable callables. Replacing the condition
 * tells the listeners at once; replacing the action does not.
 */
#include "foundation/button_command.h"

#include "foundation/argument_exception.h"

namespace Core::PropertyBindingSystem {

ButtonCommand::ButtonCommand(std::function<void()> execute, std::function<bool()> canExecute)
    : execute_(std::move(execute)), canExecute_(std::move(canExecute)) {
  // Tests the member, since the parameter has been moved from. SetAction rejects an empty action
  // too, so Execute can call execute_ unchecked.
  if (!execute_) throw ArgumentNullException("execute");
  RaiseCanExecuteChanged();
}

void ButtonCommand::SetAction(std::function<void()> action) {
  if (!action) throw ArgumentNullException("action");
  execute_ = std::move(action);
}

void ButtonCommand::SetCanExecute(std::function<bool()> func) {
  canExecute_ = std::move(func);
  RaiseCanExecuteChanged();
}

bool ButtonCommand::CanExecute(const engine::Value& /*parameter*/) const {
  return canExecute_ ? canExecute_() : true;
}

void ButtonCommand::Execute(const engine::Value& /*parameter*/) { execute_(); }

}  // namespace Core::PropertyBindingSystem
