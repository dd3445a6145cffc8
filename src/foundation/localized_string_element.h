#pragma once

#include <string>

namespace Core::Localization {

// One language's form of an inline localized text.
struct LocalizedStringElement {
  std::string Language;
  std::string Value;

  // No element gives the empty text.
  static std::string ToText(const LocalizedStringElement* element) {
    return element ? element->Value : std::string();
  }
};

}  // namespace Core::Localization
