#pragma once

#include "dialogs/models/dialog_text.h"

namespace Core::Dialogs::Models {

// The authored form of a requirement: the expression text (empty: none) and whether it is
// exclusive. The compiled form is Core::Dialogs::Requirement.
class Requirement {
 public:
  DialogText Value;
  bool Exclusive = false;
  bool operator==(const Requirement&) const = default;
};

}  // namespace Core::Dialogs::Models
