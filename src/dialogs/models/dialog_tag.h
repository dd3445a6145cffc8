/*
 * Wraps one tag text, so tags are equal when their characters match exactly.
 */
#pragma once

#include "dialogs/models/dialog_text.h"

namespace Core::Dialogs::Models {

class DialogTag {
 public:
  DialogText Name;
  bool operator==(const DialogTag&) const = default;
};

}  // namespace Core::Dialogs::Models
