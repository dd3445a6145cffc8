#pragma once

#include <string>

#include "app/string_event.h"
#include "engine/core/component.h"
#include "foundation/i_initializable.h"

namespace Core::ConsoleSystem {

// Registers a console command that raises a scene event with the command's argument, so a scene's
// authors add commands without code. The command is named by `commandName`, or by the object's
// name when that is empty.
class SerializedEventCommand : public engine::Component, public Utilities::IInitializable {
 public:
  std::string commandName;
  StringEvent commandEvent;

  SerializedEventCommand() = default;
  SerializedEventCommand(const SerializedEventCommand& other);

  std::string CommandName() const;
  bool IsInitialized() const override { return isInitialized_; }
  // Registers the command.
  void Initialize() override;
  bool RegisterCommand();
  // Raises the event with the argument; always succeeds.
  bool CommandFunction(const std::string& argument);

 protected:
  void Awake() override { Initialize(); }

 private:
  bool isInitialized_ = false;
};

}  // namespace Core::ConsoleSystem
