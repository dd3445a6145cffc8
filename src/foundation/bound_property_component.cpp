/*
 * Resolves a view model and one of its properties by name, reads the value and hands it to the
 * derived binding's ShowValue. Refresh drives that path: BindingComponent finds or reuses the view
 * model, FindAccessor binds the getter and ReadProperty calls it. Separately,
 * SubscribeToFirstSource connects the view model's change event to HandleNotification, and
 * OnDestroy disconnects it from the cached view model. The setters refresh only once both names
 * are set, while AssignNames just stores them.
 */
#include "foundation/bound_property_component.h"

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "foundation/binding_lookup.h"
#include "foundation/binding_types.h"
#include "foundation/i_notify_property_changed.h"

namespace Core::PropertyBindingSystem {

// Members not listed here start from their defaults, so the copy resolves its own view model and
// accessor. A new setting must be added to this list by hand or copies lose it.
BoundPropertyComponent::BoundPropertyComponent(const BoundPropertyComponent& other)
    : engine::Component(other),
      bindingTarget_(other.bindingTarget_),
      bindingComponentName_(other.bindingComponentName_),
      bindingPropertyName_(other.bindingPropertyName_) {}

void BoundPropertyComponent::SetBindingPropertyName(const std::string& name) {
  if (BindingLookup::SameNameIgnoringCase(name, bindingPropertyName_)) return;
  bindingPropertyName_ = name;
  if (!bindingComponentName_.empty()) Refresh();
}

void BoundPropertyComponent::SetBindingComponentName(const std::string& name) {
  if (BindingLookup::SameNameIgnoringCase(name, bindingComponentName_)) return;
  // Must come before the refresh below, because BindingComponent returns the cached view model
  // without comparing its name. A binding that does not forget goes on reading the old one while
  // it lives.
  if (ForgetsComponentOnRename()) bindingComponent_.Reset();
  bindingComponentName_ = name;
  if (!bindingPropertyName_.empty()) Refresh();
}

void BoundPropertyComponent::AssignNames(const std::string& componentName,
                                         const std::string& propertyName) {
  bindingComponentName_ = componentName;
  bindingPropertyName_ = propertyName;
  // The cached view model may not match the new names, so the next BindingComponent call has to
  // search again.
  bindingComponent_.Reset();
}

engine::Component* BoundPropertyComponent::BindingComponent() {
  if (engine::Component* cached = bindingComponent_.Get()) return cached;
  // A failed search caches nothing, so every later call searches again until a matching component
  // turns up.
  bindingComponent_ = GetCurrentChangeEventSource();
  return bindingComponent_.Get();
}

std::vector<engine::Component*> BoundPropertyComponent::GetCurrentBindableTargets() const {
  return BindingLookup::ComponentsNamed(bindingTarget_.Get(), bindingComponentName_, true);
}

engine::Component* BoundPropertyComponent::GetCurrentChangeEventSource() const {
  auto targets = GetCurrentBindableTargets();
  // When several components match, the first in component order wins.
  return targets.empty() ? nullptr : targets.front();
}

bool BoundPropertyComponent::FindAccessor(engine::Object* target) {
  auto getter =
      BindingLookup::FindGetter(target, bindingPropertyName_, ReportsLookupErrors(), this);
  if (!getter) {
    // Both are cleared on failure, so ReadProperty gives none instead of a value from the property
    // bound before.
    propertyAccessor_ = nullptr;
    propertyType_.clear();
    return false;
  }
  propertyAccessor_ = std::move(getter->read);
  propertyType_ = std::move(getter->typeName);
  return true;
}

void BoundPropertyComponent::Refresh() {
  TraceMember(".Refresh()");
  if (bindingPropertyName_.empty()) return;
  if (engine::Component* component = BindingComponent()) {
    // Looked up anew on each refresh, since the names or the view model may have changed since the
    // last one.
    if (FindAccessor(component)) {
      ShowValue(ReadProperty());
    } else {
      engine::Debug::LogError(
          engine::FormatArgs("Could not find accessor for {0} on target {1}", bindingPropertyName_,
                             BindingTypes::Describe(component)),
          this);
    }
    return;
  }
  // Outside play mode a missing view model passes without a message.
  if (engine::Application::isPlaying()) {
    engine::Debug::LogWarning("Can't refresh property binding, datasource null.", this);
    if (Traces()) engine::Debug::Log("Not updating, datasource null.", this);
  }
}

// Subscribing and unsubscribing each build a listener of their own. A lambda cannot be compared
// with another, so the object and the name "PropertyChanged" are what the two have in common; keep
// both the same for every call.
PropertyChangedEventHandler::Listener BoundPropertyComponent::Listener() {
  return PropertyChangedEventHandler::Listener(
      static_cast<const engine::Object*>(this), "PropertyChanged",
      [this](engine::Object* source, const PropertyChangedEventArgs& eventArgs) {
        HandleNotification(source, eventArgs);
      });
}

void BoundPropertyComponent::SubscribeToFirstSource() {
  if (Traces()) engine::Debug::Log(engine::FormatArgs("{0}.Subscribe()", TypeLabel()), this);
  // The search returns only components that implement INotifyPropertyChanged, so the unchecked
  // dynamic_cast below cannot give null.
  engine::Component* source = GetCurrentChangeEventSource();
  if (!source) {
    engine::Debug::LogError(
        engine::FormatArgs("{0}.Subscribe() => No bindable components with name {1} found on "
                           "target = {2} .)",
                           TypeLabel(), bindingComponentName_,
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

void BoundPropertyComponent::OnDestroy() {
  // Uses the cached reference and does not search: if the view model is already gone or was never
  // resolved, the cast gives null and nothing is left to do.
  auto* notifying = dynamic_cast<INotifyPropertyChanged*>(bindingComponent_.Get());
  if (!notifying) return;
  TraceMember(".OnDestroy() - Unsubscribing from change event source");
  if (PropertyChangedEventHandler* handler = notifying->PropertyChanged()) {
    handler->Unsubcribe(this, Listener());
  }
}

std::string BoundPropertyComponent::ObjectName() const {
  // Messages name the scene object where there is one; the component's own name serves only while
  // it has no owner.
  return HasOwner() ? Owner().Name() : Name();
}

void BoundPropertyComponent::LogNoLocalPropertyName(engine::Object* source,
                                                    const PropertyChangedEventArgs& eventArgs) {
  engine::Debug::LogError(
      engine::FormatArgs("Tried to handle {0}.PropertyChanged({1}) Source: [{2}] but no local "
                         "PropertyBindingName defined!",
                         ObjectName(), eventArgs.PropertyName(), BindingTypes::Describe(source)),
      this);
}

void BoundPropertyComponent::TraceReceived(const PropertyChangedEventArgs& eventArgs) {
  // Checked first so that the value is not turned into text when tracing is off.
  if (!Traces()) return;
  // A notification of Score with the value 5, received by a binding to Health, reads "Received
  // event: Score = 5 Wants: Health"; without a value, " no value" follows the name.
  const std::string value =
      eventArgs.HasValue() ? " = " + eventArgs.Value().ToString() : std::string(" no value");
  engine::Debug::Log(engine::FormatArgs("Received event: {0}{1} Wants: {2}",
                                        eventArgs.PropertyName(), value, bindingPropertyName_),
                     this);
}

void BoundPropertyComponent::TraceHandling(engine::Object* source,
                                           const PropertyChangedEventArgs& eventArgs) {
  if (!Traces()) return;
  engine::Debug::Log(
      engine::FormatArgs("Handling {0}.PropertyChanged({1}) Source: [{2}] ", ObjectName(),
                         eventArgs.PropertyName(), BindingTypes::Describe(source)),
      this);
}

void BoundPropertyComponent::TraceMember(const std::string& member) {
  // The member text brings its own leading dot, so Refresh on an object "Hud" logs "Hud.", the
  // type label and ".Refresh()".
  if (Traces()) engine::Debug::Log(ObjectName() + "." + TypeLabel() + member, this);
}

}  // namespace Core::PropertyBindingSystem
