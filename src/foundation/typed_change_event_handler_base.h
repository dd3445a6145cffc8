#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include "foundation/conversion_target.h"
#include "foundation/i_typed_property_changed_event_handler.h"

namespace Core::PropertyBindingSystem {

// What every typed output of a mapper shares: the reset and the record of
// which target each handled type belongs to.
class TypedChangeEventHandlerBase : public ITypedPropertyChangedEventHandler {
 public:
  // Raised by a handler that cannot convert the value it is given.
  class ValueConversionNotSupportedException : public std::runtime_error {
   public:
    ValueConversionNotSupportedException() : std::runtime_error("") {}
  };

  // Removes the listeners added in code; those wired in the scene stay.
  virtual void RemoveAllListeners() = 0;
  virtual void OnReset() {}
  void Reset() {
    RemoveAllListeners();
    OnReset();
  }

  // The first call for a type records its target; a later call with another
  // target is logged as a mapping error.
  static void Validate(const std::string& typeName,
                       PropertyBindingSystem::ConversionTarget conversionTarget);
  static const std::map<std::string, PropertyBindingSystem::ConversionTarget>&
  TypeToConversionTargetMapping();
};

}  // namespace Core::PropertyBindingSystem
