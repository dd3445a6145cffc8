/*
 * Derives a command's op code once, at construction, and guards the call to its function.
 */
#include "app/console_command.h"

#include <utility>

namespace Core::ConsoleSystem {

// The op code is cut from command_, not from the moved-from parameter; this relies on command_
// being declared first.
ConsoleCommand::ConsoleCommand(std::string commandFormat, Function commandFunction)
    : command_(std::move(commandFormat)),
      opCode_(command_.substr(0, command_.find(':'))),
      onEvaluate_(std::move(commandFunction)) {}

bool ConsoleCommand::Evaluate(const std::string& argument) const {
  // A command without a function reports failure.
  return onEvaluate_ && onEvaluate_(argument);
}

}  // namespace Core::ConsoleSystem
