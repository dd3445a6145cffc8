/*
 * Lets scene data define console commands: the registered fields fill in the name and the
 * listeners, Awake registers a ConsoleCommand, and running that command invokes the event with its
 * argument. The console's command holds a Ref to the component, not ownership, and checks it on
 * each run.
 */
#include "app/serialized_event_command.h"

#include <memory>

#include "app/console.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core::ConsoleSystem {
namespace {

const bool kRegistered = [] {
  using S = SerializedEventCommand;
  engine::TypeRegistry::Register<SerializedEventCommand>(
      "Core.ConsoleSystem.SerializedEventCommand")
      .Field("commandName", &S::commandName)
      .Field("commandEvent", [](S& s, const nlohmann::json& j) {
        s.commandEvent.SetPersistentListeners(j, "SerializedEventCommand.commandEvent");
      });
  return true;
}();

}  // namespace

// Leaves isInitialized_ at its default of false, because a copy has registered no command yet and
// does so when it is initialized itself.
SerializedEventCommand::SerializedEventCommand(const SerializedEventCommand& other)
    : Component(other), commandName(other.commandName), commandEvent(other.commandEvent) {}

std::string SerializedEventCommand::CommandName() const {
  return commandName.empty() ? Owner().Name() : commandName;
}

void SerializedEventCommand::Initialize() {
  RegisterCommand();
  isInitialized_ = true;
}

bool SerializedEventCommand::RegisterCommand() {
  // Read once here, so changing commandName or the object's name later does not rename the
  // registered command.
  const std::string name = CommandName();
  engine::Ref<SerializedEventCommand> self(this);
  Console::Instance().AddCommand(
      std::make_shared<ConsoleCommand>(name, [self](const std::string& argument) {
        // A command left behind by a destroyed component does nothing, and fails.
        SerializedEventCommand* live = self.Get();
        return live && live->CommandFunction(argument);
      }));
  engine::Debug::Log("Command " + name + " registered", this);
  return true;
}

bool SerializedEventCommand::CommandFunction(const std::string& argument) {
  commandEvent.Invoke(argument);
  return true;
}

}  // namespace Core::ConsoleSystem
