#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace Core::ConsoleSystem {

// Runs a stored console line when a key listener, a button or an animation asks for it. The line
// is the object's name, or `commandName` with `arguments` ("name:a;b;").
class ConsoleCommandExecutor : public engine::Component {
 public:
  static constexpr const char* kEmptyCommandError = "Stored command is empty";

  // When waking, run the stored command from the key listener on this object, if it has exactly
  // one (with several, which key means what is the scene's to wire).
  bool autoAssignToSingleKeyListener = true;
  bool useObjectNameAsCommand = true;
  std::string commandName;
  std::vector<std::string> arguments;
  std::string storedFullyDefinedCommand;

  // commandName, ":", then each argument followed by ";".
  static std::string BuildCommand(const std::string& commandName,
                                  const std::vector<std::string>& args);

  void ExecuteCommand(const std::string& fullyDefinedCommandCall);
  void ExecuteCommand(const std::string& cmdName, const std::vector<std::string>& args);
  void ExecuteStoredCommand();
  void ExecuteStoredCommandWithArg(const std::string& argument);
  void ExecuteStoredCommandWithArgs(const std::vector<std::string>& args);

 protected:
  void Awake() override;

 private:
  std::string StoredName() const;
};

}  // namespace Core::ConsoleSystem
