#pragma once

#include <string>

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "foundation/i_message.h"
#include "foundation/i_notify_property_changed.h"
#include "foundation/property_changed_event_handler.h"
#include "foundation/string_observable.h"
#include "ui/panels/i_supervised_panel.h"
#include "ui/panels/transitioned_view.h"
#include "ui/widgets/bind_ui_element_to_world_object.h"
#include "ui/widgets/tooltip_stem.h"

namespace Core::Gui {

// The message bubble's view model: bindable title and body, and a tooltip
// stem that points at a screen position or follows a world object. Its
// scene object's name is the panel name the supervisor knows it by.
class MessageViewModel : public TransitionedView,
                         public Core::PropertyBindingSystem::INotifyPropertyChanged,
                         public IMessage {
 public:
  MessageViewModel() = default;
  MessageViewModel(const MessageViewModel& other);

  Core::PropertyBindingSystem::PropertyChangedEventHandler* PropertyChanged() override {
    return &propertyChanged_;
  }

  std::string Title() const override { return title_.Value(); }
  void SetTitle(const std::string& value) override;
  std::string Body() const override { return body_.Value(); }
  void SetBody(const std::string& value) override;

  // The supervised panel on the same object, looked up once; none without one.
  PanelSupervision::ISupervisedPanel* SupervisedPanel();
  bool IsBeingShown();

  // Created on first use as the child "<object name>-TooltipStem".
  TooltipStem& GetTooltipStem();
  BindUIElementToWorldObject& BindToWorldObject();

  void SetTooltipArrowActive(bool activeState);
  void SetWorldObjectBinding(engine::SceneObject* worldObject, bool dontObscureObject);
  void SetTooltipArrowPosition(const engine::Vector2& position);

 private:
  Core::PropertyBindingSystem::PropertyChangedEventHandler propertyChanged_;
  Core::PropertyBindingSystem::StringObservable title_{"Title"};
  Core::PropertyBindingSystem::StringObservable body_{"Body"};
  engine::Ref<TooltipStem> tooltipStem_;
  PanelSupervision::ISupervisedPanel* panel_ = nullptr;
  bool panelLookedUp_ = false;
  engine::Ref<BindUIElementToWorldObject> bindToWorld_;
};

}  // namespace Core::Gui
