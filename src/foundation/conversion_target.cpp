/*
 * Checks whether a conversion target is a known one and turns it into text for messages.
 */
#include "foundation/conversion_target.h"

namespace Core::PropertyBindingSystem {

bool IsDefined(ConversionTarget target) {
  const auto number = static_cast<std::int32_t>(target);
  // Relies on the values running from 0 without gaps and on Texture being the last; a target added
  // behind it needs this bound moved.
  return number >= 0 && number <= static_cast<std::int32_t>(ConversionTarget::Texture);
}

std::string ConversionTargetName(ConversionTarget target) {
  switch (target) {
    case ConversionTarget::Object:
      return "Object";
    case ConversionTarget::Boolean:
      return "Boolean";
    case ConversionTarget::Integer:
      return "Integer";
    case ConversionTarget::Single:
      return "Single";
    case ConversionTarget::String:
      return "String";
    case ConversionTarget::Sprite:
      return "Sprite";
    case ConversionTarget::Color:
      return "Color";
    case ConversionTarget::Texture:
      return "Texture";
  }
  // Reached by undefined numbers only: kNoConversionTarget gives "-1".
  return std::to_string(static_cast<std::int32_t>(target));
}

}  // namespace Core::PropertyBindingSystem
