/*
 * Converts bound dynamic values to float through the shared numeric conversion.
 */
#include "foundation/float_change_event_handler.h"

#include "foundation/binding_conversions.h"

namespace Core::PropertyBindingSystem {

// Called here because virtual calls from a base constructor would not reach this class's
// overrides.
FloatChangeEventHandler::FloatChangeEventHandler() { Register(); }

float FloatChangeEventHandler::ConvertValueToTargetType(const engine::Value& value) {
  return BindingConversions::ToSingle(value);
}

}  // namespace Core::PropertyBindingSystem
