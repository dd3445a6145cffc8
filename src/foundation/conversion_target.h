#pragma once

#include <cstdint>
#include <string>

namespace Core::PropertyBindingSystem {

// The kind of value a mapper hands on. Any other number means that no target
// has been chosen yet.
enum class ConversionTarget : std::int32_t {
  Object = 0,
  Boolean = 1,
  Integer = 2,
  Single = 3,
  String = 4,
  Sprite = 5,
  Color = 6,
  Texture = 7,
};

inline constexpr ConversionTarget kNoConversionTarget = static_cast<ConversionTarget>(-1);

bool IsDefined(ConversionTarget target);
// The enumeration name, or the number for an undefined target.
std::string ConversionTargetName(ConversionTarget target);

}  // namespace Core::PropertyBindingSystem
