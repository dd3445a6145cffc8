#pragma once

#include <string>

#include "app/console_command.h"

namespace Core::ConsoleSystem {

// "tag:yourTag": publishes the tag as a DIALOG_TAG message on the session carrier's bus, then hands
// it to the character currently in a dialog. Succeeds for every tag, the empty one included.
class TagCommand : public ConsoleCommand {
 public:
  static constexpr const char* kFormat = "tag:yourTag";

  TagCommand();

 private:
  static bool Run(const std::string& tag);
};

}  // namespace Core::ConsoleSystem
