#pragma once

#include "dialogs/models/dialog_text.h"

namespace Core::Dialogs::Models {

// References to other nodes ("D<dialog id>F<node id>"): a tree link puts the referenced node in
// this node's place; a node link takes over its texts and voice clip.
class DialogNodeLinks {
 public:
  DialogText TreeLink;
  DialogText NodeLink;
  bool operator==(const DialogNodeLinks&) const = default;
};

}  // namespace Core::Dialogs::Models
