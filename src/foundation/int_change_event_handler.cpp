/*
 * Turns a changed value into a 32-bit integer through BindingConversions and calls Register when a
 * handler is constructed.
 */
#include "foundation/int_change_event_handler.h"

#include "foundation/binding_conversions.h"

namespace Core::PropertyBindingSystem {

IntChangeEventHandler::IntChangeEventHandler() { Register(); }

int IntChangeEventHandler::ConvertValueToTargetType(const engine::Value& value) {
  return BindingConversions::ToInt32(value);
}

}  // namespace Core::PropertyBindingSystem
