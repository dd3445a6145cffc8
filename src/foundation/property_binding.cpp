/*
 * Passes one view-model property on to a text event and an object event, or to a converter. Start
 * drops any cached accessor, subscribes and does the first refresh; from then on a notification
 * goes through PropertyChanged, which filters it by enabled state, source and name before reading
 * the property. Refreshes and notifications both end in ShowValue, which consults the converter
 * and format settings for each value, so these can change at run time.
 */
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

const bool kRegistered = [] {
  auto type =
      engine::TypeRegistry::Register<PropertyBinding>("Core.PropertyBindingSystem.PropertyBinding");
  type.Field("isDebugEnabled",
             [](PropertyBinding& b, const nlohmann::json& j) { b.SetDebugEnabled(j.get<bool>()); });
  PropertyBinding::AddTargetFields(type)
      .Field("useConverter",
             [](PropertyBinding& b, const nlohmann::json& j) { b.SetUseConverter(j.get<bool>()); })
      .Field("converter",
             [](PropertyBinding& b, const nlohmann::json& j) {
               // A reference that resolves to nothing, or an object that has no converter, clears
               // the setting, and ShowValue falls back to the events.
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
  // Makes the method callable by name from listeners in a scene file, so a binding's text event
  // can fill the Text on its own object without code.
  Core::PersistentCall::RegisterMethod<PropertyBinding>(
      "SetTextComponentsText",
      [](PropertyBinding& b, const engine::Value& v) { b.SetTextComponentsText(v.ToString()); });
  return true;
}();

}  // namespace

// The cached Text is left out, so a copy looks for one on its own object instead of writing to the
// original's.
PropertyBinding::PropertyBinding(const PropertyBinding& other)
    : BoundPropertyComponent(other),
      OnPropertyChanged(other.OnPropertyChanged),
      OnObjectPropertyChanged(other.OnObjectPropertyChanged),
      isDebugEnabled_(other.isDebugEnabled_),
      useConverter_(other.useConverter_),
      converter_(other.converter_),
      useFormatting_(other.useFormatting_),
      formatString_(other.formatString_) {}

void PropertyBinding::SetTextComponentsText(const std::string& text) {
  // A failed search is not remembered: a Text added later is found by the next call.
  if (textComponent_.IsNull()) {
    textComponent_ = GetComponent<engine::ui::Text>();
    if (textComponent_.IsNull()) return;
  } else if (textComponent_.IsDestroyed()) {
    // The call that discovers a destroyed Text sets nothing and just forgets it. The following
    // call searches again and can pick up a replacement.
    textComponent_.Reset();
    return;
  }
  textComponent_->SetText(text);
}

std::vector<const engine::PropertyInfo*> PropertyBinding::GetObservablePropertyInfos(
    engine::Object* propertySource) {
  return BindingLookup::ObservableProperties(propertySource);
}

void PropertyBinding::ShowValue(const engine::Value& value) {
  // A converter takes the raw value and suppresses both events. With the switch on but no
  // converter available, the value goes to the events as usual.
  if (useConverter_) {
    if (ConverterBase* converter = converter_.Get()) {
      converter->ConvertPropertyChanged(value);
      return;
    }
  }
  const std::string text = value.ToString();
  // An empty format counts as no formatting: 12 raises the text "12" and the object 12.
  if (!useFormatting_ || formatString_.empty()) {
    OnPropertyChanged.Invoke(text);
    OnObjectPropertyChanged.Invoke(value);
    return;
  }
  // Formatted values raise the text event alone. The argument is already text, so number
  // specifiers have no effect: 12 with "{0:D4}" stays "12".
  OnPropertyChanged.Invoke(BindingConversions::FormatText(text, formatString_, this));
}

void PropertyBinding::PropertyChanged(engine::Object* source,
                                      const PropertyChangedEventArgs& eventArgs) {
  // OnEnable does not subscribe again, so the subscription made in Start has to outlast a
  // switch-off, and this check silences it meanwhile.
  if (!enabled()) return;
  if (!source) {
    engine::Debug::LogError("Event has no source.", this);
    return;
  }
  TraceReceived(eventArgs);
  if (BindingPropertyName().empty()) {
    LogNoLocalPropertyName(source, eventArgs);
    return;
  }
  // An exact comparison, letter case included.
  if (eventArgs.PropertyName() != BindingPropertyName()) return;
  TraceHandling(source, eventArgs);
  // The sender is read, not the configured view model: the value carried by
  // the notification is never used.
  if (FindAccessor(source)) ShowValue(ReadProperty());
}

// A missing setting is logged as an error and ends the attempt without throwing, so Start still
// goes on to its refresh.
void PropertyBinding::SubscribeToTarget() {
  if (!BindingTarget()) {
    engine::Debug::LogError("Cannot subscribe, no binding target.", this);
    return;
  }
  if (BindingComponentName().empty()) {
    engine::Debug::LogError("Cannot subscribe, no binding component name", this);
    return;
  }
  if (BindingPropertyName().empty()) {
    engine::Debug::LogError("Cannot subscribe, no binding property name", this);
    return;
  }
  SubscribeToFirstSource();
}

void PropertyBinding::OnEnable() {
  // Before Start nothing is refreshed here, because Start does the first refresh itself.
  // Afterwards this catches up on changes ignored while switched off.
  if (hasStartCalled_ && HasOwner() && Owner().activeInHierarchy()) Refresh();
}

void PropertyBinding::Start() {
  hasStartCalled_ = true;
  // Makes the first refresh look the property up anew, whatever was resolved before Start.
  ForgetAccessor();
  SubscribeToTarget();
  Refresh();
}

}  // namespace Core::PropertyBindingSystem
