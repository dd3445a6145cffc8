/*
 * Supplies the float-specific parts of a typed change handler, namely target tag, type name and
 * conversion, on top of the base template.
 */
#pragma once

#include <string>
#include <vector>

#include "app/float_event.h"
#include "foundation/typed_change_event_handler.h"

namespace Core::PropertyBindingSystem {

// A value as a float by the general numeric conversion.
class FloatChangeEventHandler : public TypedChangeEventHandler<float, Core::FloatEvent> {
 public:
  FloatChangeEventHandler();

  // The enum is qualified because this method has the same name and hides it inside the class.
  PropertyBindingSystem::ConversionTarget ConversionTarget() const override {
    return PropertyBindingSystem::ConversionTarget::Single;
  }

 protected:
  float ConvertValueToTargetType(const engine::Value& value) override;
  std::string TargetTypeName() const override { return "Single"; }
};

}  // namespace Core::PropertyBindingSystem
