/*
 * Keeps a mapper supplied with the current value of one view-model property. Enabling or starting
 * the component subscribes it to the view model; a notification then has to pass the enabled,
 * source and name checks in HandlePropertyChanged before the property is read and given to
 * ShowValue, which feeds the mapper. The target, the names and the cached accessor live in the
 * base class, while the mapper is created on first use. Scene files reach the same state through
 * the registered fields.
 */
#include "foundation/property_binder.h"

#include "app/log.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/type_registry.h"
#include "foundation/binding_lookup.h"
#include "foundation/binding_types.h"
#include "foundation/i_notify_property_changed.h"

namespace Core::PropertyBindingSystem {
namespace {

// Scene-file form of the mapper: {"conversionTarget": 4, "incomingType": "String",
// "formatString": "{0} %", "invertValue": true, "stringEvent": [wired listeners], ...}.
void MapperFromJson(PropertyBinder& binder, const nlohmann::json& j) {
  // Asking for the mapper creates it, so even a malformed field leaves the binder with a mapper in
  // its default state after the error is logged.
  ValueChangeEventMapper& mapper = binder.ChangeEventMapper();
  const std::string where = binder.Owner().Name() + ".PropertyBinder";
  if (!j.is_object()) {
    engine::Debug::LogError(where + ": the mapper must be a JSON object");
    return;
  }
  // A key that is absent or holds another JSON type is skipped without a message, and the mapper
  // keeps its present setting.
  if (j.contains("conversionTarget") && j["conversionTarget"].is_number_integer()) {
    mapper.SetConversionTarget(static_cast<ConversionTarget>(j["conversionTarget"].get<int>()));
  }
  if (j.contains("incomingType") && j["incomingType"].is_string()) {
    mapper.SetIncomingType(j["incomingType"].get<std::string>());
  }
  if (j.contains("formatString") && j["formatString"].is_string()) {
    mapper.StringHandler().SetFormatString(j["formatString"].get<std::string>());
  }
  if (j.contains("invertValue") && j["invertValue"].is_boolean()) {
    mapper.BooleanHandler().SetInvertValue(j["invertValue"].get<bool>());
  }
  // Listeners are wired for an output whether or not it is the conversion target. The second
  // argument names the place in the scene, such as "CrewLabel.PropertyBinder.stringEvent".
  auto events = [&](const char* key, auto& event) {
    if (j.contains(key)) event.SetPersistentListeners(j[key], where + "." + key);
  };
  events("objectEvent", mapper.ObjectHandler().OnChanged());
  events("stringEvent", mapper.StringHandler().OnChanged());
  events("booleanEvent", mapper.BooleanHandler().OnChanged());
  events("integerEvent", mapper.IntegerHandler().OnChanged());
  events("singleEvent", mapper.SingleHandler().OnChanged());
  events("colorEvent", mapper.ColorHandler().OnChanged());
  events("textureEvent", mapper.TextureHandler().OnChanged());
  events("spriteEvent", mapper.SpriteHandler().OnChanged());
}

// Runs during static initialization; the bool exists to give the registration an initializer to
// run in.
const bool kRegistered = [] {
  auto type =
      engine::TypeRegistry::Register<PropertyBinder>("Core.PropertyBindingSystem.PropertyBinder");
  type.Field("debugLevel", [](PropertyBinder& b, const nlohmann::json& j) {
    b.SetDebugLevel(static_cast<PropertyBinder::TraceLevel>(j.get<int>()));
  });
  PropertyBinder::AddTargetFields(type).Field("valueChangeEventMapper", MapperFromJson);
  return true;
}();

}  // namespace

// The mapper is cloned because each binder owns its own; a missing one stays missing and is made
// on demand later.
PropertyBinder::PropertyBinder(const PropertyBinder& other)
    : BoundPropertyComponent(other),
      debugLevel_(other.debugLevel_),
      valueChangeEventMapper_(
          other.valueChangeEventMapper_
              ? std::make_unique<ValueChangeEventMapper>(*other.valueChangeEventMapper_)
              : nullptr) {}

// The reference is good until SetBinding replaces the mapper, so don't hold it across that call.
ValueChangeEventMapper& PropertyBinder::ChangeEventMapper() {
  if (!valueChangeEventMapper_)
    valueChangeEventMapper_ = std::make_unique<ValueChangeEventMapper>();
  return *valueChangeEventMapper_;
}

// An empty property name does not stop the subscription: HandlePropertyChanged reports it when a
// notification arrives.
void PropertyBinder::SubscribeToChangeEventSource() {
  if (!BindingTarget()) {
    engine::Debug::LogWarning(Extension::Log::Message(this, "Cannot subscribe, no binding target.",
                                                      engine::LogLevel::Warning),
                              this);
    return;
  }
  if (BindingComponentName().empty()) {
    engine::Debug::LogWarning(
        Extension::Log::Message(this, "Cannot subscribe, no binding component name",
                                engine::LogLevel::Warning),
        this);
    return;
  }
  SubscribeToFirstSource();
}

void PropertyBinder::UnsubscribeFromChangeEventSource() {
  engine::Component* source = GetCurrentChangeEventSource();
  if (!source) return;
  engine::Debug::Log("Unsubscribing from current change source", this);
  if (PropertyChangedEventHandler* handler =
          dynamic_cast<INotifyPropertyChanged*>(source)->PropertyChanged()) {
    handler->Unsubcribe(this, Listener());
  }
}

void PropertyBinder::HandlePropertyChanged(engine::Object* source,
                                           const PropertyChangedEventArgs& eventArgs) {
  // Keeps a switched-off binder from showing changes; OnEnable later reads the value it missed.
  if (!enabled()) return;
  if (!source) {
    engine::Debug::LogError("Sourceless event", this);
    return;
  }
  if (BindingPropertyName().empty()) {
    LogNoLocalPropertyName(source, eventArgs);
    return;
  }
  TraceReceived(eventArgs);
  // The comparison is exact, so "title" does not match a binding to "Title".
  if (eventArgs.PropertyName() != BindingPropertyName()) return;
  TraceHandling(source, eventArgs);
  // The configured view model is read, whatever the notification carried.
  engine::Component* component = BindingComponent();
  // ReadProperty takes no arguments and works from what FindAccessor has just looked up, so the
  // order matters.
  if (FindAccessor(component)) {
    ShowValue(ReadProperty());
    return;
  }
  // The sender and the configured component are logged separately because the sender need not be
  // the component that is read.
  engine::Debug::LogError("No suitable property found on target", this);
  engine::Debug::LogError("Source: " + BindingTypes::Describe(source), this);
  engine::Debug::LogError("BindingComponent: " + BindingTypes::Describe(component), this);
  engine::Debug::LogError("BindingPropertyName: " + BindingPropertyName(), this);
}

void PropertyBinder::SetBinding(PropertyBinder& binder, engine::SceneObject* eventSource,
                                const std::string& componentName, const std::string& propertyName,
                                ConversionTarget conversionTarget) {
  // The target and names go in first because BindingComponent and FindAccessor resolve through
  // them.
  binder.SetBindingTarget(eventSource);
  binder.AssignNames(componentName, propertyName);
  std::string type;
  if (engine::Component* component = binder.BindingComponent()) {
    if (binder.FindAccessor(component)) type = binder.PropertyTypeName();
  }
  // The fresh mapper drops earlier handler settings and listeners. Its incoming type is empty when
  // the component or property was not found, but the conversion target is still applied.
  binder.valueChangeEventMapper_ = std::make_unique<ValueChangeEventMapper>();
  binder.valueChangeEventMapper_->SetIncomingType(type);
  binder.valueChangeEventMapper_->SetConversionTarget(conversionTarget);
}

void PropertyBinder::OnEnable() {
  // The enable that precedes Start skips the refresh, since Start does its own; a later one
  // catches up on missed changes.
  if (HasOwner() && Owner().activeInHierarchy() && hasStartCalled_) Refresh();
  SubscribeToChangeEventSource();
}

void PropertyBinder::Start() {
  hasStartCalled_ = true;
  // Drops an accessor found before Start, for instance by SetBinding, so the first refresh looks
  // the property up again.
  ForgetAccessor();
  SubscribeToChangeEventSource();
  Refresh();
}

}  // namespace Core::PropertyBindingSystem
