#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/string_event.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/core/value.h"
#include "engine/ui/text.h"
#include "foundation/binding_events.h"
#include "foundation/converter_base.h"
#include "foundation/property_changed_event_args.h"
#include "foundation/property_changed_event_handler.h"

namespace Core::PropertyBindingSystem {

// The older scene binding of one view-model property: on every notification
// of its property it reads the property by name from the notification's
// sender and raises a text event (optionally formatted) and an object event,
// or hands the value to a converter.
class PropertyBinding : public engine::Component {
 public:
  PropertyBinding() = default;
  // A copy keeps the settings and the wired listeners, none of the run-time state.
  PropertyBinding(const PropertyBinding& other);

  StringEvent OnPropertyChanged;
  ValueEvent OnObjectPropertyChanged;

  const std::string& BindingPropertyName() const { return bindingPropertyName_; }
  // Ignored when equal in any letter case; otherwise stored, and the binding
  // refreshes when the other name is set.
  void SetBindingPropertyName(const std::string& name);
  const std::string& BindingComponentName() const { return bindingComponentName_; }
  void SetBindingComponentName(const std::string& name);
  engine::SceneObject* BindingTarget() const { return bindingTarget_.Get(); }
  void SetBindingTarget(engine::SceneObject* target) { bindingTarget_ = target; }
  bool IsDebugEnabled() const { return isDebugEnabled_; }
  void SetDebugEnabled(bool value) { isDebugEnabled_ = value; }

  // The resolved view model, cached while it lives.
  engine::Component* BindingComponent();

  ConverterBase* Converter() const { return converter_.Get(); }
  void SetConverter(ConverterBase* converter) { converter_ = converter; }
  bool UseConverter() const { return useConverter_; }
  void SetUseConverter(bool value) { useConverter_ = value; }
  bool UseFormatting() const { return useFormatting_; }
  void SetUseFormatting(bool value) { useFormatting_ = value; }
  const std::string& FormatString() const { return formatString_; }
  void SetFormatString(std::string format) { formatString_ = std::move(format); }

  // A target for the text event: sets the text of the Text on this object.
  void SetTextComponentsText(const std::string& text);

  // For tools: the observable properties of the source's type.
  static std::vector<const engine::PropertyInfo*> GetObservablePropertyInfos(
      engine::Object* propertySource);

  void SubscribeToTarget();
  void Refresh();
  void PropertyChanged(engine::Object* source, const PropertyChangedEventArgs& eventArgs);
  bool TryGetPropertyGetterFromObject(engine::Object* target,
                                      std::function<engine::Value()>& accessor);

  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Show(const engine::Value& value);
  std::string ObjectName() const;
  PropertyChangedEventHandler::Listener Listener();

  std::function<engine::Value()> propertyAccessor_;
  bool hasStartCalled_ = false;
  engine::Ref<engine::Component> bindingComponent_;
  bool isDebugEnabled_ = false;
  engine::Ref<engine::SceneObject> bindingTarget_;
  std::string bindingComponentName_;
  std::string bindingPropertyName_;
  bool useConverter_ = false;
  engine::Ref<ConverterBase> converter_;
  bool useFormatting_ = false;
  std::string formatString_;
  engine::Ref<engine::ui::Text> textComponent_;
};

}  // namespace Core::PropertyBindingSystem
