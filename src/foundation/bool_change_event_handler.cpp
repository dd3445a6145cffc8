/*
 * Converts bound values to bool through BindingConversions::ToBoolean and turns its empty result
 * into a ValueConversionNotSupportedException; construction also calls Register().
 */
#include "foundation/bool_change_event_handler.h"

#include "foundation/binding_conversions.h"

namespace Core::PropertyBindingSystem {

BoolChangeEventHandler::BoolChangeEventHandler() { Register(); }

bool BoolChangeEventHandler::ConvertValueToTargetType(const engine::Value& value) {
  std::optional<bool> result = BindingConversions::ToBoolean(value);
  if (!result) throw ValueConversionNotSupportedException();
  return *result;
}

}  // namespace Core::PropertyBindingSystem
