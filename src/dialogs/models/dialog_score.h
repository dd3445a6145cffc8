#pragma once

#include <cstdint>

#include "dialogs/models/dialog_text.h"

namespace Core::Dialogs::Models {

// One score a node awards: a catalogue key, "npc:" and a property name, or a "player:" name.
class DialogScore {
 public:
  DialogText Name;
  std::int32_t Value = 0;
  bool operator==(const DialogScore&) const = default;
};

}  // namespace Core::Dialogs::Models
