#pragma once

#include <string>

#include "engine/core/value.h"
#include "foundation/conversion_target.h"

namespace Core::PropertyBindingSystem {

// One typed output of a value-change mapper.
class ITypedPropertyChangedEventHandler {
 public:
  virtual ~ITypedPropertyChangedEventHandler() = default;
  // Converts the value to the handler's type and raises its event.
  virtual void HandleChange(const engine::Value& value) = 0;
  virtual PropertyBindingSystem::ConversionTarget ConversionTarget() const = 0;
  // The type name of what the event carries (see BindingTypes).
  virtual std::string ConversionTargetType() const = 0;
  virtual bool SupportsType(const std::string& typeName) const = 0;
};

}  // namespace Core::PropertyBindingSystem
