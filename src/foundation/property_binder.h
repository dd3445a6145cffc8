#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/value.h"
#include "foundation/bound_property_component.h"
#include "foundation/conversion_target.h"
#include "foundation/property_changed_event_args.h"
#include "foundation/value_change_event_mapper.h"

namespace Core::PropertyBindingSystem {

// Connects one property of a view model to the interface without code: it
// listens to the view model's PropertyChanged and, for every notification of
// its property (with or without a value), reads the property's current value
// by name and hands it to its mapper, whose typed events show it.
class PropertyBinder : public BoundPropertyComponent {
 public:
  enum class TraceLevel { Off = 0, Error = 1, Warning = 2, Info = 3, Verbose = 4 };

  PropertyBinder() = default;
  // A copy keeps the settings and the mapper, none of the run-time state.
  PropertyBinder(const PropertyBinder& other);

  TraceLevel DebugLevel() const { return debugLevel_; }
  void SetDebugLevel(TraceLevel level) { debugLevel_ = level; }

  // The mapper, made when missing.
  ValueChangeEventMapper& ChangeEventMapper();
  // The getter's return type from the last successful lookup.
  const std::string& PropertyType() const { return PropertyTypeName(); }

  void SubscribeToChangeEventSource();
  void UnsubscribeFromChangeEventSource();
  void HandlePropertyChanged(engine::Object* source, const PropertyChangedEventArgs& eventArgs);

  // For tools: binds without subscribing or refreshing, with a new mapper
  // whose incoming type is the property's type.
  static void SetBinding(PropertyBinder& binder, engine::SceneObject* eventSource,
                         const std::string& componentName, const std::string& propertyName,
                         PropertyBindingSystem::ConversionTarget conversionTarget);
  static ValueChangeEventMapper& GetMapper(PropertyBinder& binder) {
    return binder.ChangeEventMapper();
  }

  void OnEnable() override;
  void Start() override;

 protected:
  const char* TypeLabel() const override { return "PropertyBinder"; }
  bool Traces() const override { return At(TraceLevel::Verbose); }
  bool ReportsLookupErrors() const override { return At(TraceLevel::Error); }
  bool ForgetsComponentOnRename() const override { return true; }
  void ShowValue(const engine::Value& value) override { ChangeEventMapper().MapChange(value); }
  void HandleNotification(engine::Object* source,
                          const PropertyChangedEventArgs& eventArgs) override {
    HandlePropertyChanged(source, eventArgs);
  }

 private:
  bool At(TraceLevel level) const { return debugLevel_ != TraceLevel::Off && debugLevel_ >= level; }

  TraceLevel debugLevel_ = TraceLevel::Info;
  std::unique_ptr<ValueChangeEventMapper> valueChangeEventMapper_;
};

}  // namespace Core::PropertyBindingSystem
