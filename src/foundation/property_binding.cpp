#include "foundation/property_binding.h"

#include "app/persistent_call.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/scene_file.h"
#include "foundation/binding_conversions.h"
#include "foundation/binding_lookup.h"
#include "foundation/binding_types.h"
#include "foundation/i_notify_property_changed.h"

namespace Core::PropertyBindingSystem {
namespace {

constexpr const char* kTypeName = "PropertyBinding";

const bool kRegistered = [] {
  engine::TypeRegistry::Register<PropertyBinding>("Core.PropertyBindingSystem.PropertyBinding")
      .Field("isDebugEnabled",
             [](PropertyBinding& b, const nlohmann::json& j) { b.SetDebugEnabled(j.get<bool>()); })
      .Field("bindingTarget",
             [](PropertyBinding& b, const nlohmann::json& j) {
               b.SetBindingTarget(engine::SceneFile::ResolveRef(j));
             })
      .Field("bindingComponentName",
             [](PropertyBinding& b, const nlohmann::json& j) {
               b.SetBindingComponentName(j.get<std::string>());
             })
      .Field("bindingPropertyName",
             [](PropertyBinding& b, const nlohmann::json& j) {
               b.SetBindingPropertyName(j.get<std::string>());
             })
      .Field("useConverter",
             [](PropertyBinding& b, const nlohmann::json& j) { b.SetUseConverter(j.get<bool>()); })
      .Field("converter",
             [](PropertyBinding& b, const nlohmann::json& j) {
               engine::SceneObject* object = engine::SceneFile::ResolveRef(j);
               b.SetConverter(object ? object->GetComponent<ConverterBase>() : nullptr);
             })
      .Field("useFormatting",
             [](PropertyBinding& b, const nlohmann::json& j) { b.SetUseFormatting(j.get<bool>()); })
      .Field("formatString",
             [](PropertyBinding& b, const nlohmann::json& j) {
               b.SetFormatString(j.get<std::string>());
             })
      .Field("OnPropertyChanged",
             [](PropertyBinding& b, const nlohmann::json& j) {
               b.OnPropertyChanged.SetPersistentListeners(
                   j, b.Owner().Name() + ".PropertyBinding.OnPropertyChanged");
             })
      .Field("OnObjectPropertyChanged", [](PropertyBinding& b, const nlohmann::json& j) {
        b.OnObjectPropertyChanged.SetPersistentListeners(
            j, b.Owner().Name() + ".PropertyBinding.OnObjectPropertyChanged");
      });
  Core::PersistentCall::RegisterMethod<PropertyBinding>(
      "SetTextComponentsText",
      [](PropertyBinding& b, const engine::Value& v) { b.SetTextComponentsText(v.ToString()); });
  return true;
}();

}  // namespace

PropertyBinding::PropertyBinding(const PropertyBinding& other)
    : engine::Component(other),
      OnPropertyChanged(other.OnPropertyChanged),
      OnObjectPropertyChanged(other.OnObjectPropertyChanged),
      isDebugEnabled_(other.isDebugEnabled_),
      bindingTarget_(other.bindingTarget_),
      bindingComponentName_(other.bindingComponentName_),
      bindingPropertyName_(other.bindingPropertyName_),
      useConverter_(other.useConverter_),
      converter_(other.converter_),
      useFormatting_(other.useFormatting_),
      formatString_(other.formatString_) {}

void PropertyBinding::SetBindingPropertyName(const std::string& name) {
  if (BindingLookup::SameNameIgnoringCase(name, bindingPropertyName_)) return;
  bindingPropertyName_ = name;
  if (!bindingComponentName_.empty()) Refresh();
}

void PropertyBinding::SetBindingComponentName(const std::string& name) {
  if (BindingLookup::SameNameIgnoringCase(name, bindingComponentName_)) return;
  // Unlike the newer binder, the resolved view model is kept.
  bindingComponentName_ = name;
  if (!bindingPropertyName_.empty()) Refresh();
}

engine::Component* PropertyBinding::BindingComponent() {
  if (engine::Component* cached = bindingComponent_.Get()) return cached;
  auto found = BindingLookup::ComponentsNamed(bindingTarget_.Get(), bindingComponentName_, true);
  bindingComponent_ = found.empty() ? nullptr : found.front();
  return bindingComponent_.Get();
}

void PropertyBinding::SetTextComponentsText(const std::string& text) {
  if (textComponent_.IsNull()) {
    textComponent_ = GetComponent<engine::ui::Text>();
    if (textComponent_.IsNull()) return;
  } else if (textComponent_.IsDestroyed()) {
    textComponent_.Reset();
    return;
  }
  textComponent_->SetText(text);
}

std::vector<const engine::PropertyInfo*> PropertyBinding::GetObservablePropertyInfos(
    engine::Object* propertySource) {
  return BindingLookup::ObservableProperties(propertySource);
}

std::string PropertyBinding::ObjectName() const { return HasOwner() ? Owner().Name() : Name(); }

PropertyChangedEventHandler::Listener PropertyBinding::Listener() {
  return PropertyChangedEventHandler::Listener(
      static_cast<const engine::Object*>(this), "PropertyChanged",
      [this](engine::Object* source, const PropertyChangedEventArgs& eventArgs) {
        PropertyChanged(source, eventArgs);
      });
}

bool PropertyBinding::TryGetPropertyGetterFromObject(engine::Object* target,
                                                     std::function<engine::Value()>& accessor) {
  auto getter = BindingLookup::FindGetter(target, bindingPropertyName_, isDebugEnabled_, this);
  accessor = getter ? std::move(getter->read) : nullptr;
  return static_cast<bool>(accessor);
}

void PropertyBinding::Show(const engine::Value& value) {
  if (useConverter_) {
    if (ConverterBase* converter = converter_.Get()) {
      converter->ConvertPropertyChanged(value);
      return;
    }
  }
  const std::string text = value.ToString();
  if (!useFormatting_ || formatString_.empty()) {
    OnPropertyChanged.Invoke(text);
    OnObjectPropertyChanged.Invoke(value);
    return;
  }
  OnPropertyChanged.Invoke(BindingConversions::FormatText(text, formatString_, this));
}

void PropertyBinding::Refresh() {
  if (isDebugEnabled_) engine::Debug::Log(ObjectName() + "." + kTypeName + ".Refresh()", this);
  if (bindingPropertyName_.empty()) return;
  if (engine::Component* component = BindingComponent()) {
    if (TryGetPropertyGetterFromObject(component, propertyAccessor_)) {
      Show(propertyAccessor_());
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
    if (isDebugEnabled_) engine::Debug::LogWarning("Not updating, datasource null.", this);
  }
}

void PropertyBinding::PropertyChanged(engine::Object* source,
                                      const PropertyChangedEventArgs& eventArgs) {
  if (!enabled()) return;
  if (!source) {
    engine::Debug::LogError("Event has no source.", this);
    return;
  }
  if (isDebugEnabled_) {
    const std::string value =
        eventArgs.HasValue() ? " = " + eventArgs.Value().ToString() : std::string(" no value");
    engine::Debug::Log(
        "Received event: " + eventArgs.PropertyName() + value + " Wants: " + bindingPropertyName_,
        this);
  }
  if (bindingPropertyName_.empty()) {
    engine::Debug::LogError(
        engine::FormatArgs("Tried to handle {0}.PropertyChanged({1}) Source: [{2}] but no local "
                           "PropertyBindingName defined!",
                           ObjectName(), eventArgs.PropertyName(), BindingTypes::Describe(source)),
        this);
    return;
  }
  if (eventArgs.PropertyName() != bindingPropertyName_) return;
  if (isDebugEnabled_) {
    engine::Debug::Log(
        engine::FormatArgs("Handling {0}.PropertyChanged({1}) Source: [{2}] ", ObjectName(),
                           eventArgs.PropertyName(), BindingTypes::Describe(source)),
        this);
  }
  // The sender is read, not the configured view model: the value carried by
  // the notification is never used.
  if (TryGetPropertyGetterFromObject(source, propertyAccessor_)) Show(propertyAccessor_());
}

void PropertyBinding::SubscribeToTarget() {
  if (!bindingTarget_) {
    engine::Debug::LogError("Cannot subscribe, no binding target.", this);
    return;
  }
  if (bindingComponentName_.empty()) {
    engine::Debug::LogError("Cannot subscribe, no binding component name", this);
    return;
  }
  if (bindingPropertyName_.empty()) {
    engine::Debug::LogError("Cannot subscribe, no binding property name", this);
    return;
  }
  if (isDebugEnabled_) engine::Debug::Log(engine::FormatArgs("{0}.Subscribe()", kTypeName), this);
  auto found = BindingLookup::ComponentsNamed(bindingTarget_.Get(), bindingComponentName_, true);
  if (found.empty()) {
    engine::Debug::LogError(
        engine::FormatArgs("{0}.Subscribe() => No bindable components with name {1} found on "
                           "target = {2} .)",
                           kTypeName, bindingComponentName_,
                           BindingTypes::Describe(bindingTarget_.Get())),
        this);
    return;
  }
  if (PropertyChangedEventHandler* handler =
          dynamic_cast<INotifyPropertyChanged*>(found.front())->PropertyChanged()) {
    handler->Subscribe(this, Listener());
  }
}

void PropertyBinding::OnEnable() {
  if (hasStartCalled_ && HasOwner() && Owner().activeInHierarchy()) Refresh();
}

void PropertyBinding::Start() {
  hasStartCalled_ = true;
  propertyAccessor_ = nullptr;
  SubscribeToTarget();
  Refresh();
}

void PropertyBinding::OnDestroy() {
  auto* notifying = dynamic_cast<INotifyPropertyChanged*>(bindingComponent_.Get());
  if (!notifying) return;
  if (isDebugEnabled_) {
    engine::Debug::Log(
        ObjectName() + "." + kTypeName + ".OnDestroy() - Unsubscribing from change event source",
        this);
  }
  if (PropertyChangedEventHandler* handler = notifying->PropertyChanged()) {
    handler->Unsubcribe(this, Listener());
  }
}

}  // namespace Core::PropertyBindingSystem
