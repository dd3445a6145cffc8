#include "foundation/property_binder.h"

#include "app/log.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/scene_file.h"
#include "engine/core/type_registry.h"
#include "foundation/binding_lookup.h"
#include "foundation/binding_types.h"
#include "foundation/i_notify_property_changed.h"

namespace Core::PropertyBindingSystem {
namespace {

constexpr const char* kTypeName = "PropertyBinder";

// Scene-file form of the mapper: {"conversionTarget": 4, "incomingType": "String",
// "formatString": "{0} %", "invertValue": true, "stringEvent": [wired listeners], ...}.
void MapperFromJson(PropertyBinder& binder, const nlohmann::json& j) {
  ValueChangeEventMapper& mapper = binder.ChangeEventMapper();
  const std::string where = binder.Owner().Name() + ".PropertyBinder";
  if (!j.is_object()) {
    engine::Debug::LogError(where + ": the mapper must be a JSON object");
    return;
  }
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

const bool kRegistered = [] {
  engine::TypeRegistry::Register<PropertyBinder>("Core.PropertyBindingSystem.PropertyBinder")
      .Field("debugLevel",
             [](PropertyBinder& b, const nlohmann::json& j) {
               b.SetDebugLevel(static_cast<PropertyBinder::TraceLevel>(j.get<int>()));
             })
      .Field("bindingTarget",
             [](PropertyBinder& b, const nlohmann::json& j) {
               b.SetBindingTarget(engine::SceneFile::ResolveRef(j));
             })
      .Field("bindingComponentName",
             [](PropertyBinder& b, const nlohmann::json& j) {
               b.SetBindingComponentName(j.get<std::string>());
             })
      .Field("bindingPropertyName",
             [](PropertyBinder& b, const nlohmann::json& j) {
               b.SetBindingPropertyName(j.get<std::string>());
             })
      .Field("valueChangeEventMapper", MapperFromJson);
  return true;
}();

}  // namespace

PropertyBinder::PropertyBinder(const PropertyBinder& other)
    : engine::Component(other),
      debugLevel_(other.debugLevel_),
      bindingTarget_(other.bindingTarget_),
      bindingComponentName_(other.bindingComponentName_),
      bindingPropertyName_(other.bindingPropertyName_),
      valueChangeEventMapper_(
          other.valueChangeEventMapper_
              ? std::make_unique<ValueChangeEventMapper>(*other.valueChangeEventMapper_)
              : nullptr) {}

ValueChangeEventMapper& PropertyBinder::ChangeEventMapper() {
  if (!valueChangeEventMapper_)
    valueChangeEventMapper_ = std::make_unique<ValueChangeEventMapper>();
  return *valueChangeEventMapper_;
}

void PropertyBinder::SetBindingPropertyName(const std::string& name) {
  if (BindingLookup::SameNameIgnoringCase(name, bindingPropertyName_)) return;
  bindingPropertyName_ = name;
  if (!bindingComponentName_.empty()) Refresh();
}

void PropertyBinder::SetBindingComponentName(const std::string& name) {
  if (BindingLookup::SameNameIgnoringCase(name, bindingComponentName_)) return;
  bindingComponent_.Reset();
  bindingComponentName_ = name;
  if (!bindingPropertyName_.empty()) Refresh();
}

engine::Component* PropertyBinder::BindingComponent() {
  if (engine::Component* cached = bindingComponent_.Get()) return cached;
  bindingComponent_ = GetCurrentChangeEventSource();
  return bindingComponent_.Get();
}

std::vector<engine::Component*> PropertyBinder::GetCurrentBindableTargets() const {
  return BindingLookup::ComponentsNamed(bindingTarget_.Get(), bindingComponentName_, true);
}

engine::Component* PropertyBinder::GetCurrentChangeEventSource() const {
  auto targets = GetCurrentBindableTargets();
  return targets.empty() ? nullptr : targets.front();
}

std::string PropertyBinder::ObjectName() const { return HasOwner() ? Owner().Name() : Name(); }

PropertyChangedEventHandler::Listener PropertyBinder::Listener() {
  return PropertyChangedEventHandler::Listener(
      static_cast<const engine::Object*>(this), "HandlePropertyChanged",
      [this](engine::Object* source, const PropertyChangedEventArgs& eventArgs) {
        HandlePropertyChanged(source, eventArgs);
      });
}

void PropertyBinder::SubscribeToChangeEventSource() {
  if (!bindingTarget_) {
    engine::Debug::LogWarning(Extension::Log::Message(this, "Cannot subscribe, no binding target.",
                                                      engine::LogLevel::Warning),
                              this);
    return;
  }
  if (bindingComponentName_.empty()) {
    engine::Debug::LogWarning(
        Extension::Log::Message(this, "Cannot subscribe, no binding component name",
                                engine::LogLevel::Warning),
        this);
    return;
  }
  if (At(TraceLevel::Verbose)) engine::Debug::Log(engine::FormatArgs("{0}.Subscribe()", kTypeName));
  engine::Component* source = GetCurrentChangeEventSource();
  if (!source) {
    engine::Debug::LogError(
        engine::FormatArgs("{0}.Subscribe() => No bindable components with name {1} found on "
                           "target = {2} .)",
                           kTypeName, bindingComponentName_,
                           BindingTypes::Describe(bindingTarget_.Get())),
        this);
    return;
  }
  // A proxy without a subject has no change event to listen to.
  if (PropertyChangedEventHandler* handler =
          dynamic_cast<INotifyPropertyChanged*>(source)->PropertyChanged()) {
    handler->Subscribe(this, Listener());
  }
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

bool PropertyBinder::TryGetPropertyGetterFromObject(engine::Object* target,
                                                    const std::string& propertyName,
                                                    std::function<engine::Value()>& accessor,
                                                    std::string& accessorType) {
  auto getter = BindingLookup::FindGetter(target, propertyName, At(TraceLevel::Error), this);
  if (!getter) {
    accessor = nullptr;
    accessorType.clear();
    return false;
  }
  accessor = std::move(getter->read);
  accessorType = std::move(getter->typeName);
  return true;
}

void PropertyBinder::Refresh() {
  if (At(TraceLevel::Verbose)) {
    engine::Debug::Log(ObjectName() + "." + kTypeName + ".Refresh()", this);
  }
  if (bindingPropertyName_.empty()) return;
  if (engine::Component* component = BindingComponent()) {
    if (TryGetPropertyGetterFromObject(component, bindingPropertyName_, propertyAccessor_,
                                       propertyType_)) {
      ChangeEventMapper().MapChange(propertyAccessor_());
    } else {
      engine::Debug::LogError(
          engine::FormatArgs("Could not find accessor for {0} on target {1}", bindingPropertyName_,
                             BindingTypes::Describe(component)),
          this);
    }
    return;
  }
  if (engine::Application::isPlaying()) {
    engine::Debug::LogWarning("Can't refresh property binding, datasource null.", this);
    if (At(TraceLevel::Verbose)) engine::Debug::Log("Not updating, datasource null.", this);
  }
}

void PropertyBinder::HandlePropertyChanged(engine::Object* source,
                                           const PropertyChangedEventArgs& eventArgs) {
  if (!enabled()) return;
  if (!source) {
    engine::Debug::LogError("Sourceless event", this);
    return;
  }
  if (bindingPropertyName_.empty()) {
    engine::Debug::LogError(
        engine::FormatArgs("Tried to handle {0}.PropertyChanged({1}) Source: [{2}] but no local "
                           "PropertyBindingName defined!",
                           ObjectName(), eventArgs.PropertyName(), BindingTypes::Describe(source)),
        this);
    return;
  }
  if (At(TraceLevel::Verbose)) {
    const std::string value =
        eventArgs.HasValue() ? " = " + eventArgs.Value().ToString() : std::string(" no value");
    engine::Debug::Log(engine::FormatArgs("Received event: {0}{1} Wants: {2}",
                                          eventArgs.PropertyName(), value, bindingPropertyName_),
                       this);
  }
  if (eventArgs.PropertyName() != bindingPropertyName_) return;
  if (At(TraceLevel::Verbose)) {
    engine::Debug::Log(
        engine::FormatArgs("Handling {0}.PropertyChanged({1}) Source: [{2}] ", ObjectName(),
                           eventArgs.PropertyName(), BindingTypes::Describe(source)),
        this);
  }
  engine::Component* component = BindingComponent();
  if (TryGetPropertyGetterFromObject(component, bindingPropertyName_, propertyAccessor_,
                                     propertyType_)) {
    ChangeEventMapper().MapChange(propertyAccessor_());
    return;
  }
  engine::Debug::LogError("No suitable property found on target", this);
  engine::Debug::LogError("Source: " + BindingTypes::Describe(source), this);
  engine::Debug::LogError("BindingComponent: " + BindingTypes::Describe(component), this);
  engine::Debug::LogError("BindingPropertyName: " + bindingPropertyName_, this);
}

void PropertyBinder::SetBinding(PropertyBinder& binder, engine::SceneObject* eventSource,
                                const std::string& componentName, const std::string& propertyName,
                                ConversionTarget conversionTarget) {
  binder.bindingTarget_ = eventSource;
  binder.bindingComponentName_ = componentName;
  binder.bindingPropertyName_ = propertyName;
  binder.bindingComponent_.Reset();
  std::function<engine::Value()> accessor;
  std::string type;
  if (engine::Component* component = binder.BindingComponent()) {
    binder.TryGetPropertyGetterFromObject(component, propertyName, accessor, type);
  }
  binder.valueChangeEventMapper_ = std::make_unique<ValueChangeEventMapper>();
  binder.valueChangeEventMapper_->SetIncomingType(type);
  binder.valueChangeEventMapper_->SetConversionTarget(conversionTarget);
}

void PropertyBinder::OnEnable() {
  if (HasOwner() && Owner().activeInHierarchy() && hasStartCalled_) Refresh();
  SubscribeToChangeEventSource();
}

void PropertyBinder::Start() {
  hasStartCalled_ = true;
  propertyAccessor_ = nullptr;
  SubscribeToChangeEventSource();
  Refresh();
}

void PropertyBinder::OnDestroy() {
  engine::Component* component = bindingComponent_.Get();
  auto* notifying = dynamic_cast<INotifyPropertyChanged*>(component);
  if (!notifying) return;
  if (At(TraceLevel::Verbose)) {
    engine::Debug::Log(
        ObjectName() + "." + kTypeName + ".OnDestroy() - Unsubscribing from change event source",
        this);
  }
  if (PropertyChangedEventHandler* handler = notifying->PropertyChanged()) {
    handler->Unsubcribe(this, Listener());
  }
}

}  // namespace Core::PropertyBindingSystem
