#pragma once

#include <string>

namespace Core::Dialogs::Models {

// A node's line in one language. A literal backslash and "n" in the feedback marks a line break.
class LanguageSpecification {
 public:
  std::string Language;
  std::string Phrase;
  std::string Feedback;
  bool operator==(const LanguageSpecification&) const = default;
};

}  // namespace Core::Dialogs::Models
