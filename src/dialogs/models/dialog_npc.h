#pragma once

#include "dialogs/models/dialog_text.h"
#include "dialogs/models/gender.h"

namespace Core::Dialogs::Models {

// A participant of a dialog, or the speaker or addressee of one node, by archetype name.
class DialogNPC {
 public:
  DialogText Name;
  Models::Gender Gender = Models::Gender::Male;
  bool operator==(const DialogNPC&) const = default;
};

}  // namespace Core::Dialogs::Models
