#pragma once

#include <string>
#include <vector>

#include "app/bool_event.h"
#include "foundation/typed_change_event_handler.h"

namespace Core::PropertyBindingSystem {

// A bool, a 32-bit integer, a float or a text as a boolean, optionally negated.
class BoolChangeEventHandler : public TypedChangeEventHandler<bool, Core::BoolEvent> {
 public:
  BoolChangeEventHandler();

  PropertyBindingSystem::ConversionTarget ConversionTarget() const override {
    return PropertyBindingSystem::ConversionTarget::Boolean;
  }
  bool InvertValue() const { return invertValue_; }
  void SetInvertValue(bool value) { invertValue_ = value; }

 protected:
  bool ConvertValueToTargetType(const engine::Value& value) override;
  std::string TargetTypeName() const override { return "Boolean"; }
  bool TransformValue(bool value) override { return invertValue_ ? !value : value; }

 private:
  bool invertValue_ = false;
};

}  // namespace Core::PropertyBindingSystem
