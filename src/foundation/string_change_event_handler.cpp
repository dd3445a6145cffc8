/*
 * Renders a bound value of whatever type as text in one method and applies the format string to
 * that text in another.
 */
#include "foundation/string_change_event_handler.h"

#include "foundation/binding_conversions.h"

namespace Core::PropertyBindingSystem {

StringChangeEventHandler::StringChangeEventHandler() { Register(); }

std::string StringChangeEventHandler::ConvertValueToTargetType(const engine::Value& value) {
  return value.ToString();
}

std::string StringChangeEventHandler::TransformValue(std::string value) {
  return BindingConversions::FormatText(value, formatString_, nullptr);
}

}  // namespace Core::PropertyBindingSystem
