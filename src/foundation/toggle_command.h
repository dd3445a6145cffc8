#pragma once

#include <functional>

#include "app/scene_event.h"
#include "engine/core/object.h"
#include "foundation/i_command.h"

namespace Core::PropertyBindingSystem {

// A command for a toggle: an action taking the toggle's new state, the state
// the toggle starts in, and an optional condition.
class ToggleCommand : public engine::Object, public IToggleCommand {
 public:
  // A missing action throws ArgumentNullException("execute"). Raises nothing.
  ToggleCommand(std::function<void(bool)> execute, bool initialState,
                std::function<bool()> canExecute = {});

  bool InitialState() const override { return initialState_; }
  void AddCanExecuteChanged(Listener listener) override {
    canExecuteChanged_.AddListener(std::move(listener));
  }
  void RemoveCanExecuteChanged(const Listener& listener) override {
    canExecuteChanged_.RemoveListener(listener);
  }
  bool CanExecute(const engine::Value& parameter) const override;
  // The parameter must be a bool (else InvalidCastException).
  void Execute(const engine::Value& parameter) override;
  void RaiseCanExecuteChanged() override { canExecuteChanged_.Invoke(); }

 private:
  std::function<void(bool)> execute_;
  std::function<bool()> canExecute_;
  bool initialState_;
  SceneEvent<> canExecuteChanged_;
};

}  // namespace Core::PropertyBindingSystem
