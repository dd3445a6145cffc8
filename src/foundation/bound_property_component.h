#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/core/value.h"
#include "foundation/property_changed_event_args.h"
#include "foundation/property_changed_event_handler.h"

namespace Core::PropertyBindingSystem {

// What the scene bindings of one view-model property share: the view model
// found by its short type name on a target object, the property read by name,
// the refresh and the subscription to the view model's PropertyChanged. The
// bindings differ in how they show a value and handle a notification.
class BoundPropertyComponent : public engine::Component {
 public:
  BoundPropertyComponent() = default;
  // A copy keeps the settings, none of the run-time state.
  BoundPropertyComponent(const BoundPropertyComponent& other);

  const std::string& BindingPropertyName() const { return bindingPropertyName_; }
  // Ignored when equal to the current name in any letter case; otherwise
  // stored, and the binding refreshes when a component name is set.
  void SetBindingPropertyName(const std::string& name);
  const std::string& BindingComponentName() const { return bindingComponentName_; }
  // As above, the other way round.
  void SetBindingComponentName(const std::string& name);
  engine::SceneObject* BindingTarget() const { return bindingTarget_.Get(); }
  void SetBindingTarget(engine::SceneObject* target) { bindingTarget_ = target; }

  // The resolved view model, cached while it lives.
  engine::Component* BindingComponent();
  // The view models on the target with the component name, in component order.
  std::vector<engine::Component*> GetCurrentBindableTargets() const;
  engine::Component* GetCurrentChangeEventSource() const;

  // Shows the property's current value read from the view model.
  void Refresh();

  void OnDestroy() override;

  // Registers the scene fields "bindingTarget", "bindingComponentName" and
  // "bindingPropertyName" of a binding type.
  template <class T>
  static engine::TypeRegistry::Builder<T>& AddTargetFields(engine::TypeRegistry::Builder<T>& type) {
    return type
        .Field("bindingTarget",
               [](T& b, const nlohmann::json& j) {
                 b.SetBindingTarget(engine::SceneFile::ResolveRef(j));
               })
        // A scene file's names are stored as they are, whatever order its fields come in: a
        // refresh before the target is set would only report a missing data source. The binding
        // looks its source up when it starts.
        .Field("bindingComponentName",
               [](T& b, const nlohmann::json& j) {
                 b.AssignNames(j.get<std::string>(), b.BindingPropertyName());
               })
        .Field("bindingPropertyName", [](T& b, const nlohmann::json& j) {
          b.AssignNames(b.BindingComponentName(), j.get<std::string>());
        });
  }

 protected:
  // The name in the binding's diagnostic lines.
  virtual const char* TypeLabel() const = 0;
  // Whether verbose trace lines are written.
  virtual bool Traces() const = 0;
  // Whether missing properties and getters are logged by the lookup.
  virtual bool ReportsLookupErrors() const = 0;
  // Whether a new component name forgets the resolved view model.
  virtual bool ForgetsComponentOnRename() const = 0;
  virtual void ShowValue(const engine::Value& value) = 0;
  virtual void HandleNotification(engine::Object* source,
                                  const PropertyChangedEventArgs& eventArgs) = 0;

  // Sets both names without the setters' refresh and forgets the view model.
  void AssignNames(const std::string& componentName, const std::string& propertyName);
  // Looks the bound property up on `target` (through a proxy); on success the
  // accessor and the property's type are kept.
  bool FindAccessor(engine::Object* target);
  engine::Value ReadProperty() const {
    return propertyAccessor_ ? propertyAccessor_() : engine::Value();
  }
  void ForgetAccessor() { propertyAccessor_ = nullptr; }
  const std::string& PropertyTypeName() const { return propertyType_; }

  // Subscribes to the first bindable view model's change event; logs when
  // there is none. Subscribing twice registers once.
  void SubscribeToFirstSource();
  PropertyChangedEventHandler::Listener Listener();

  std::string ObjectName() const;
  // The diagnostic lines both bindings write.
  void LogNoLocalPropertyName(engine::Object* source, const PropertyChangedEventArgs& eventArgs);
  void TraceReceived(const PropertyChangedEventArgs& eventArgs);
  void TraceHandling(engine::Object* source, const PropertyChangedEventArgs& eventArgs);
  void TraceMember(const std::string& member);

  bool hasStartCalled_ = false;

 private:
  engine::Ref<engine::SceneObject> bindingTarget_;
  std::string bindingComponentName_;
  std::string bindingPropertyName_;
  std::string propertyType_;
  std::function<engine::Value()> propertyAccessor_;
  engine::Ref<engine::Component> bindingComponent_;
};

}  // namespace Core::PropertyBindingSystem
