#pragma once

#include <string>
#include <vector>

#include "app/int_event.h"
#include "foundation/typed_change_event_handler.h"

namespace Core::PropertyBindingSystem {

// A value as a 32-bit integer by the general numeric conversion.
class IntChangeEventHandler : public TypedChangeEventHandler<int, Core::IntEvent> {
 public:
  IntChangeEventHandler();

  PropertyBindingSystem::ConversionTarget ConversionTarget() const override {
    return PropertyBindingSystem::ConversionTarget::Integer;
  }

 protected:
  int ConvertValueToTargetType(const engine::Value& value) override;
  std::string TargetTypeName() const override { return "Int32"; }
};

}  // namespace Core::PropertyBindingSystem
