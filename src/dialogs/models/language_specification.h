#pragma once

#include "dialogs/models/dialog_text.h"

namespace Core::Dialogs::Models {

// A node's line in one language. A literal backslash and "n" in the feedback marks a line break.
class LanguageSpecification {
 public:
  DialogText Language;
  DialogText Phrase;
  DialogText Feedback;
  bool operator==(const LanguageSpecification&) const = default;
};

}  // namespace Core::Dialogs::Models
