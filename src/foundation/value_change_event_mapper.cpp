/*
 * Routes each value of a bound property to one of eight typed outputs. The conversion target
 * decides which; if none is set, the first value that is present fixes the incoming type and the
 * target, and later values follow that choice. Lookups walk the list from Handlers() and take the
 * first match, so its order matters. The lookup by type also serves as a fallback when no output
 * has the chosen target.
 */
#include "foundation/value_change_event_mapper.h"

#include "engine/core/debug.h"
#include "foundation/binding_types.h"

namespace Core::PropertyBindingSystem {

// The list of handler pointers is left out on purpose: copied, it would point into the other
// mapper. The copy builds its own on the first call to Handlers().
ValueChangeEventMapper::ValueChangeEventMapper(const ValueChangeEventMapper& other)
    : incomingTypeName_(other.incomingTypeName_),
      conversionTarget_(other.conversionTarget_),
      objectChangeEventHandler_(other.objectChangeEventHandler_),
      stringChangeEventHandler_(other.stringChangeEventHandler_),
      booleanChangeEventHandler_(other.booleanChangeEventHandler_),
      integerChangeEventHandler_(other.integerChangeEventHandler_),
      singleChangeEventHandler_(other.singleChangeEventHandler_),
      colorChangeEventHandler_(other.colorChangeEventHandler_),
      textureChangeEventHandler_(other.textureChangeEventHandler_),
      spriteChangeEventHandler_(other.spriteChangeEventHandler_) {}

const std::vector<TypedChangeEventHandlerBase*>& ValueChangeEventMapper::Handlers() {
  // Filled once, on first use, with addresses of this object's own members, which hold as long as
  // the mapper does.
  if (typedPropertyChangedEventHandlers_.empty()) {
    typedPropertyChangedEventHandlers_ = {&objectChangeEventHandler_,  &stringChangeEventHandler_,
                                          &booleanChangeEventHandler_, &integerChangeEventHandler_,
                                          &singleChangeEventHandler_,  &colorChangeEventHandler_,
                                          &textureChangeEventHandler_, &spriteChangeEventHandler_};
  }
  return typedPropertyChangedEventHandlers_;
}

std::string ValueChangeEventMapper::IncomingType() const {
  // A stored name that is not known reads as empty, so callers treat it like no type at all.
  return BindingTypes::IsKnown(incomingTypeName_) ? incomingTypeName_ : std::string();
}

ConversionTarget ValueChangeEventMapper::CurrentDefaultConversionTarget() {
  const std::string incoming = IncomingType();
  if (incoming.empty()) return PropertyBindingSystem::ConversionTarget::Object;
  TypedChangeEventHandlerBase* handler = GetHandlerForType(incoming);
  // Object is the answer both without a known type and when no output accepts the type.
  return handler ? handler->ConversionTarget() : PropertyBindingSystem::ConversionTarget::Object;
}

void ValueChangeEventMapper::MapChange(const engine::Value& value) {
  if (!IsDefined(conversionTarget_)) {
    // Nothing tells the type of a missing value; wait for one that does.
    if (value.IsNone()) return;
    // These three steps depend on each other in this order: the default target is found from the
    // type name, and the clearing spares the output of the target just chosen. They are skipped
    // once a target is set, so a later value of another type goes to the same output.
    incomingTypeName_ = BindingTypes::TypeOf(value);
    conversionTarget_ = CurrentDefaultConversionTarget();
    ClearUnusedPersistentListeners();
  }
  TypedChangeEventHandlerBase* handler = GetHandlerForConversionTarget(conversionTarget_);
  if (!handler) {
    const std::string valueType = BindingTypes::TypeOf(value);
    // A missing value has no type to search by, so it goes straight to the error.
    TypedChangeEventHandlerBase* byType = value.IsNone() ? nullptr : GetHandlerForType(valueType);
    if (!byType) {
      engine::Debug::LogError("No handler found for conversion target " +
                              ConversionTargetName(conversionTarget_));
      return;
    }
    engine::Debug::LogWarning("No handler found for conversion target " +
                              ConversionTargetName(conversionTarget_) +
                              " but found handler for type " + valueType);
    // Used for this value alone: the stored target stays as it is, so the next value repeats the
    // search and the warning.
    handler = byType;
  }
  handler->HandleChange(value);
}

TypedChangeEventHandlerBase* ValueChangeEventMapper::GetHandlerForConversionTarget(
    PropertyBindingSystem::ConversionTarget target) {
  if (!IsDefined(target)) {
    // With no target chosen, the incoming type stands in for it; an unknown type name becomes
    // empty and yields null.
    return incomingTypeName_.empty() ? nullptr : GetHandlerForType(IncomingType());
  }
  for (auto* handler : Handlers()) {
    if (handler->ConversionTarget() == target) return handler;
  }
  return nullptr;
}

TypedChangeEventHandlerBase* ValueChangeEventMapper::GetHandlerForType(
    const std::string& typeName) {
  if (typeName.empty()) return nullptr;
  // The exact match is tried on all outputs before any compatible one. The object output comes
  // first and accepts broadly, so a single pass would let it hide an exact match further down the
  // list.
  for (auto* handler : Handlers()) {
    if (handler->ConversionTargetType() == typeName) return handler;
  }
  // Logged before the second search, so it appears even when a fallback is then found.
  engine::Debug::LogWarning("Handler for type " + typeName +
                            " not found, trying to find a compatible fallback");
  for (auto* handler : Handlers()) {
    if (handler->SupportsType(typeName)) return handler;
  }
  return nullptr;
}

void ValueChangeEventMapper::ClearUnusedPersistentListeners() {
  for (auto* handler : Handlers()) {
    // Compares with the stored target, which must therefore be set before this is called.
    if (handler->ConversionTarget() != conversionTarget_) handler->Reset();
  }
}

std::vector<ConversionTarget> ValueChangeEventMapper::GetCurrentSupportedConversionTargets() {
  std::vector<PropertyBindingSystem::ConversionTarget> targets;
  const std::string incoming = IncomingType();
  if (incoming.empty()) {
    // Without a known type nothing can be ruled out, so all the targets are offered in search
    // order.
    for (auto* handler : Handlers()) targets.push_back(handler->ConversionTarget());
    return targets;
  }
  // The handler of the type or of one of its bases first (always the object
  // handler, which comes first), then every handler that supports the type.
  for (auto* handler : Handlers()) {
    if (BindingTypes::IsSameOrBaseOf(handler->ConversionTargetType(), incoming)) {
      targets.push_back(handler->ConversionTarget());
      break;
    }
  }
  for (auto* handler : Handlers()) {
    // Nothing removes duplicates, so the target added by the loop above can appear a second time
    // here.
    if (handler->SupportsType(incoming)) targets.push_back(handler->ConversionTarget());
  }
  return targets;
}

}  // namespace Core::PropertyBindingSystem
