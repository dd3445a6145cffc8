#pragma once

#include <string>
#include <vector>

#include "app/string_event.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/core/value.h"
#include "engine/ui/text.h"
#include "foundation/binding_events.h"
#include "foundation/bound_property_component.h"
#include "foundation/converter_base.h"
#include "foundation/property_changed_event_args.h"

namespace Core::PropertyBindingSystem {

// The older scene binding of one view-model property: on every notification
// of its property it reads the property by name from the notification's
// sender and raises a text event (optionally formatted) and an object event,
// or hands the value to a converter.
class PropertyBinding : public BoundPropertyComponent {
 public:
  PropertyBinding() = default;
  // A copy keeps the settings and the wired listeners, none of the run-time state.
  PropertyBinding(const PropertyBinding& other);

  StringEvent OnPropertyChanged;
  ValueEvent OnObjectPropertyChanged;

  bool IsDebugEnabled() const { return isDebugEnabled_; }
  void SetDebugEnabled(bool value) { isDebugEnabled_ = value; }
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
  void PropertyChanged(engine::Object* source, const PropertyChangedEventArgs& eventArgs);

  void OnEnable() override;
  void Start() override;

 protected:
  const char* TypeLabel() const override { return "PropertyBinding"; }
  bool Traces() const override { return isDebugEnabled_; }
  bool ReportsLookupErrors() const override { return isDebugEnabled_; }
  // Unlike the newer binder, a new component name keeps the resolved view model.
  bool ForgetsComponentOnRename() const override { return false; }
  void ShowValue(const engine::Value& value) override;
  void HandleNotification(engine::Object* source,
                          const PropertyChangedEventArgs& eventArgs) override {
    PropertyChanged(source, eventArgs);
  }

 private:
  bool isDebugEnabled_ = false;
  bool useConverter_ = false;
  engine::Ref<ConverterBase> converter_;
  bool useFormatting_ = false;
  std::string formatString_;
  engine::Ref<engine::ui::Text> textComponent_;
};

}  // namespace Core::PropertyBindingSystem
