#pragma once

#include "app/scene_action.h"
#include "engine/core/value.h"

namespace Core::PropertyBindingSystem {

// A view model's action, with whether it can run now. Commands are engine
// objects so that a property getter can hand one over as a dynamic value and
// a binding can tell when the view model (and its command) has gone.
class ICommand {
 public:
  using Listener = SceneAction<>;

  virtual ~ICommand() = default;
  virtual void AddCanExecuteChanged(Listener listener) = 0;
  virtual void RemoveCanExecuteChanged(const Listener& listener) = 0;
  virtual bool CanExecute(const engine::Value& parameter) const = 0;
  virtual void Execute(const engine::Value& parameter) = 0;
  virtual void RaiseCanExecuteChanged() = 0;
};

// A command for a toggle, which starts in InitialState.
class IToggleCommand : public ICommand {
 public:
  virtual bool InitialState() const = 0;
};

}  // namespace Core::PropertyBindingSystem
