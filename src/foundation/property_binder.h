#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/value.h"
#include "foundation/conversion_target.h"
#include "foundation/property_changed_event_args.h"
#include "foundation/property_changed_event_handler.h"
#include "foundation/value_change_event_mapper.h"

namespace Core::PropertyBindingSystem {

// Connects one property of a view model to the interface without code: it
// listens to the view model's PropertyChanged and, for every notification of
// its property (with or without a value), reads the property's current value
// by name and hands it to its mapper, whose typed events show it.
class PropertyBinder : public engine::Component {
 public:
  enum class TraceLevel { Off = 0, Error = 1, Warning = 2, Info = 3, Verbose = 4 };

  PropertyBinder() = default;
  // A copy keeps the settings and the mapper, none of the run-time state.
  PropertyBinder(const PropertyBinder& other);

  const std::string& BindingPropertyName() const { return bindingPropertyName_; }
  // Ignored when equal to the current name in any letter case; otherwise
  // stored, and the binder refreshes when a component name is set.
  void SetBindingPropertyName(const std::string& name);
  const std::string& BindingComponentName() const { return bindingComponentName_; }
  // As above; a new name also forgets the resolved view model.
  void SetBindingComponentName(const std::string& name);
  engine::SceneObject* BindingTarget() const { return bindingTarget_.Get(); }
  void SetBindingTarget(engine::SceneObject* target) { bindingTarget_ = target; }
  TraceLevel DebugLevel() const { return debugLevel_; }
  void SetDebugLevel(TraceLevel level) { debugLevel_ = level; }

  // The resolved view model, cached while it lives.
  engine::Component* BindingComponent();
  // The mapper, made when missing.
  ValueChangeEventMapper& ChangeEventMapper();
  // The getter's return type from the last successful lookup.
  const std::string& PropertyType() const { return propertyType_; }

  // The view models on the target with the component name.
  std::vector<engine::Component*> GetCurrentBindableTargets() const;
  engine::Component* GetCurrentChangeEventSource() const;

  void SubscribeToChangeEventSource();
  void UnsubscribeFromChangeEventSource();
  void Refresh();
  void HandlePropertyChanged(engine::Object* source, const PropertyChangedEventArgs& eventArgs);
  bool TryGetPropertyGetterFromObject(engine::Object* target, const std::string& propertyName,
                                      std::function<engine::Value()>& accessor,
                                      std::string& accessorType);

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
  void OnDestroy() override;

 private:
  bool At(TraceLevel level) const { return debugLevel_ >= level && debugLevel_ != TraceLevel::Off; }
  std::string ObjectName() const;
  PropertyChangedEventHandler::Listener Listener();

  TraceLevel debugLevel_ = TraceLevel::Info;
  engine::Ref<engine::SceneObject> bindingTarget_;
  std::string bindingComponentName_;
  std::string bindingPropertyName_;
  std::unique_ptr<ValueChangeEventMapper> valueChangeEventMapper_;
  bool hasStartCalled_ = false;
  std::string propertyType_;
  std::function<engine::Value()> propertyAccessor_;
  engine::Ref<engine::Component> bindingComponent_;
};

}  // namespace Core::PropertyBindingSystem
