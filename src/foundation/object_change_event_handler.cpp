/*
 * Registers the handler as it is constructed and returns the incoming engine::Value as its own
 * conversion result.
 */
#include "foundation/object_change_event_handler.h"

namespace Core::PropertyBindingSystem {

ObjectChangeEventHandler::ObjectChangeEventHandler() { Register(); }

engine::Value ObjectChangeEventHandler::ConvertValueToTargetType(const engine::Value& value) {
  return value;
}

}  // namespace Core::PropertyBindingSystem
