#pragma once

#include <functional>

#include "app/scene_event.h"
#include "engine/core/object.h"
#include "foundation/i_command.h"

namespace Core::PropertyBindingSystem {

// A command for a button: a parameterless action and an optional condition.
class ButtonCommand : public engine::Object, public ICommand {
 public:
  // A missing action throws ArgumentNullException("execute").
  explicit ButtonCommand(std::function<void()> execute, std::function<bool()> canExecute = {});

  void AddCanExecuteChanged(Listener listener) override {
    canExecuteChanged_.AddListener(std::move(listener));
  }
  void RemoveCanExecuteChanged(const Listener& listener) override {
    canExecuteChanged_.RemoveListener(listener);
  }
  // A missing action throws ArgumentNullException("action").
  void SetAction(std::function<void()> action);
  // Replaces the condition (none: always executable) and tells the listeners.
  void SetCanExecute(std::function<bool()> func);

  // True without a condition; the parameter is not used.
  bool CanExecute(const engine::Value& parameter) const override;
  // Runs the action whatever CanExecute says.
  void Execute(const engine::Value& parameter) override;
  void RaiseCanExecuteChanged() override { canExecuteChanged_.Invoke(); }

 private:
  std::function<void()> execute_;
  std::function<bool()> canExecute_;
  SceneEvent<> canExecuteChanged_;
};

}  // namespace Core::PropertyBindingSystem
