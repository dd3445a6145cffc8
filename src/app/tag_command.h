#pragma once

#include <functional>
#include <string>

#include "app/console_command.h"

namespace Core::ConsoleSystem {

// "tag:yourTag": publishes the tag as a DIALOG_TAG message on the session carrier's bus, then hands
// it to the character currently in a dialog. Succeeds for every tag, the empty one included.
class TagCommand : public ConsoleCommand {
 public:
  static constexpr const char* kFormat = "tag:yourTag";

  TagCommand();

  // The conversation runner installs the hand-over to the talking character (the console does not
  // depend on the runner); without one the tag only goes on the bus.
  using NpcTagHandler = std::function<void(const std::string& tag)>;
  static void SetNpcTagHandler(NpcTagHandler handler);

 private:
  static bool Run(const std::string& tag);
  static inline NpcTagHandler s_npcTagHandler;
};

}  // namespace Core::ConsoleSystem
