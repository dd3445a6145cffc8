#pragma once

#include <span>
#include <string>

#include "engine/text/enum_names.h"

namespace Core::Backend {

// The member's name from the enumeration's name table; its number for a value outside it, which
// log lines still have to show.
template <engine::NamedEnum E>
std::string EnumText(E value) {
  if (auto name = engine::EnumToName(value)) return std::string(*name);
  return std::to_string(static_cast<int>(value));
}

}  // namespace Core::Backend
