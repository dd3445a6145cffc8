#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/localized_string_element.h"

namespace Core::Localization {

// A text given inline in several languages.
class LocalizedString {
 public:
  // Nothing counts as an empty list.
  std::optional<std::vector<LocalizedStringElement>> Elements;

  // The element whose language is the current language exactly (so element languages are written
  // in lower case), else the first element; empty without elements.
  std::string Value() const;

  static std::string ToText(const LocalizedString* text) { return text ? text->Value() : ""; }
  explicit operator std::string() const { return Value(); }
};

}  // namespace Core::Localization
