#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "foundation/i_command.h"

namespace Core::PropertyBindingSystem {

// Runs a view model's command from the button or toggle on its own scene
// object and keeps the control's interactable state equal to the command's
// CanExecute. The command is found once, at start, by the view model's type
// name and the command property's name.
class CommandBinding : public engine::Component {
 public:
  CommandBinding() = default;
  // A copy keeps the settings, none of the run-time state.
  CommandBinding(const CommandBinding& other);

  engine::SceneObject* Source() const { return source_.Get(); }
  void SetSource(engine::SceneObject* source) { source_ = source; }
  const std::string& BindingComponentName() const { return bindingComponentName_; }
  void SetBindingComponentName(std::string name) { bindingComponentName_ = std::move(name); }
  const std::string& BindingPropertyName() const { return bindingPropertyName_; }
  void SetBindingPropertyName(std::string name) { bindingPropertyName_ = std::move(name); }

  // The command property's value on the first view model of that type name;
  // null when there is none (logged). A value that is no command throws
  // InvalidCastException.
  ICommand* GetCommand() const;
  // The command resolved at start, while it lives.
  ICommand* Command() const;

  void ExecuteCommand();
  void ExecuteCommand(bool isOn);
  void CanExecuteChanged();

  void Start() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::SceneObject> source_;
  std::string bindingComponentName_;
  std::string bindingPropertyName_;
  engine::Ref<engine::ui::Toggle> cachedToggle_;
  engine::Ref<engine::ui::Button> cachedButton_;
  engine::Ref<engine::Object> commandObject_;
  ICommand* command_ = nullptr;
  int controlListenerId_ = 0;
};

}  // namespace Core::PropertyBindingSystem
