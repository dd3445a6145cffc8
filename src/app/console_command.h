#pragma once

#include <functional>
#include <string>

namespace Core::ConsoleSystem {

// One command of the debug console: its format (shown by "help") and the function that runs it.
// The op code is the format up to its first ":", or the whole format when it has none; a typed
// line runs every command whose op code equals the line's first part.
class ConsoleCommand {
 public:
  // Takes the argument text; returns whether the command succeeded.
  using Function = std::function<bool(const std::string& argument)>;

  ConsoleCommand(std::string commandFormat, Function commandFunction);
  virtual ~ConsoleCommand() = default;

  const std::string& Command() const { return command_; }
  const std::string& OpCode() const { return opCode_; }
  bool Evaluate(const std::string& argument) const;

 private:
  std::string command_;
  std::string opCode_;
  Function onEvaluate_;
};

}  // namespace Core::ConsoleSystem
