/*
 * Registers the handler on construction and converts bound values by trying a colour first, then a
 * bool; a value of another type throws.
 */
#include "foundation/color_change_event_handler.h"

namespace Core::PropertyBindingSystem {

ColorChangeEventHandler::ColorChangeEventHandler() { Register(); }

engine::Color ColorChangeEventHandler::ConvertValueToTargetType(const engine::Value& value) {
  if (const auto* color = value.TryGet<engine::Color>()) return *color;
  if (const bool* flag = value.TryGet<bool>()) return *flag ? trueColor_ : falseColor_;
  throw ValueConversionNotSupportedException();
}

}  // namespace Core::PropertyBindingSystem
