/*
 * Adapts the typed change handler to targets that take an engine::Value as it is: the conversion
 * step returns its argument, and the two overrides report the kind of target as Object.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/value.h"
#include "foundation/binding_events.h"
#include "foundation/typed_change_event_handler.h"

namespace Core::PropertyBindingSystem {

// Hands the value on unchanged.
class ObjectChangeEventHandler : public TypedChangeEventHandler<engine::Value, ValueEvent> {
 public:
  ObjectChangeEventHandler();

  PropertyBindingSystem::ConversionTarget ConversionTarget() const override {
    return PropertyBindingSystem::ConversionTarget::Object;
  }

 protected:
  engine::Value ConvertValueToTargetType(const engine::Value& value) override;
  std::string TargetTypeName() const override { return "Object"; }
};

}  // namespace Core::PropertyBindingSystem
