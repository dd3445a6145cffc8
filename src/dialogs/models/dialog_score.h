#pragma once

#include <cstdint>
#include <string>

namespace Core::Dialogs::Models {

// One score a node awards: a catalogue key, "npc:" and a property name, or a "player:" name.
class DialogScore {
 public:
  std::string Name;
  std::int32_t Value = 0;
  bool operator==(const DialogScore&) const = default;
};

}  // namespace Core::Dialogs::Models
