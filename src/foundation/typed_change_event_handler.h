/*
 * Carries an incoming value to listeners in a fixed order: convert, transform, raise the event. A
 * derived class must supply the conversion and the name of its type, and may add a transform step
 * or further accepted types. SupportsType answers from type names alone, without trying a
 * conversion.
 */
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/value.h"
#include "foundation/binding_types.h"
#include "foundation/typed_change_event_handler_base.h"

namespace Core::PropertyBindingSystem {

// A typed output: converts an incoming value to TTargetType, transforms it
// and raises its wireable event TEventType.
template <class TTargetType, class TEventType>
class TypedChangeEventHandler : public TypedChangeEventHandlerBase {
 public:
  TEventType& OnChanged() { return onChanged_; }

  void RemoveAllListeners() override { onChanged_.RemoveAllListeners(); }

  // If the conversion or the transform throws, the event is not raised and the exception reaches
  // the caller.
  void HandleChange(const engine::Value& value) override {
    onChanged_.Invoke(TransformValue(ConvertValueToTargetType(value)));
  }

  std::string ConversionTargetType() const override { return TargetTypeName(); }

  bool SupportsType(const std::string& typeName) const override {
    const std::string target = TargetTypeName();
    if (BindingTypes::IsSameOrBaseOf(target, typeName)) return true;
    // Both names must be standard convertible; one alone is not enough and falls through to the
    // handler's own list.
    if (BindingTypes::IsStandardConvertible(target) &&
        BindingTypes::IsStandardConvertible(typeName)) {
      return true;
    }
    const auto additional = AdditionalSupportedConversionTypes();
    return std::find(additional.begin(), additional.end(), typeName) != additional.end();
  }

 protected:
  // Each handler's constructor records its type and target.
  void Register() { Validate(TargetTypeName(), ConversionTarget()); }

  virtual TTargetType TransformValue(TTargetType value) { return value; }
  virtual TTargetType ConvertValueToTargetType(const engine::Value& value) = 0;
  // Register calls this from a constructor, where overrides in classes derived further are not yet
  // reachable, so the class whose constructor calls Register must already have it.
  virtual std::string TargetTypeName() const = 0;
  virtual std::vector<std::string> AdditionalSupportedConversionTypes() const { return {}; }

 private:
  TEventType onChanged_;
};

}  // namespace Core::PropertyBindingSystem
