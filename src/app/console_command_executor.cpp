/*
 * Lets a scene object send a line to the console, either from code or from a key event. All the
 * routes end in the one-string ExecuteCommand, which logs the line and hands it to
 * Console::Execute, so the console's lock applies here too. The stored line is built from
 * commandName and arguments on first use and then kept, so later changes to those two do not alter
 * it.
 */
#include "app/console_command_executor.h"

#include "app/console.h"
#include "app/string_extensions.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "player/key_event_listener.h"

namespace Core::ConsoleSystem {
namespace {

const bool kRegistered = [] {
  using E = ConsoleCommandExecutor;
  engine::TypeRegistry::Register<ConsoleCommandExecutor>(
      "Core.ConsoleSystem.ConsoleCommandExecutor")
      .Field("autoAssignToSingleKeyListener", &E::autoAssignToSingleKeyListener)
      .Field("useObjectNameAsCommand", &E::useObjectNameAsCommand)
      .Field("commandName", &E::commandName)
      .Field("arguments", &E::arguments)
      .Field("storedFullyDefinedCommand", &E::storedFullyDefinedCommand);
  return true;
}();

}  // namespace

void ConsoleCommandExecutor::Awake() {
  if (!autoAssignToSingleKeyListener) return;
  const std::vector<KeyEventListener*> listeners = Owner().GetComponents<KeyEventListener>();
  // With several listeners it would be unclear which key is meant, so the link is made only when
  // the object has exactly one.
  if (listeners.size() != 1) return;
  listeners.front()->OnKeyEvent().AddListener(
      SceneAction<>(this, "ExecuteStoredCommand", [this] { ExecuteStoredCommand(); }));
}

// Each argument is followed by ";", the last one too: "open" with a and b gives "open:a;b;", and
// the command receives "a;b;". No arguments give "open:". A colon inside an argument would end it
// early, because the console cuts there.
std::string ConsoleCommandExecutor::BuildCommand(const std::string& commandName,
                                                 const std::vector<std::string>& args) {
  std::string line = commandName + ":";
  for (const std::string& argument : args) line += argument + ";";
  return line;
}

void ConsoleCommandExecutor::ExecuteCommand(const std::string& fullyDefinedCommandCall) {
  using SE = Extension::StringExtensions;
  // Halfway between yellow and red.
  engine::Debug::Log(SE::C("Trying to execute command -> ", engine::Color(1, 0.46f, 0.008f, 1)) +
                         fullyDefinedCommandCall,
                     this);
  Console::Instance().Execute(fullyDefinedCommandCall);
}

void ConsoleCommandExecutor::ExecuteCommand(const std::string& cmdName,
                                            const std::vector<std::string>& args) {
  ExecuteCommand(BuildCommand(cmdName, args));
}

void ConsoleCommandExecutor::ExecuteStoredCommand() {
  if (useObjectNameAsCommand) {
    // The name is the entire line, so it can carry its own argument after a colon; the arguments
    // field is not used.
    ExecuteCommand(Owner().Name());
    return;
  }
  // Without a name there is nothing to run (the bare ":" would run no command).
  if (storedFullyDefinedCommand.empty() && !commandName.empty())
    storedFullyDefinedCommand = BuildCommand(commandName, arguments);
  if (storedFullyDefinedCommand.empty()) {
    engine::Debug::LogError(kEmptyCommandError, this);
    return;
  }
  ExecuteCommand(storedFullyDefinedCommand);
}

std::string ConsoleCommandExecutor::StoredName() const {
  return useObjectNameAsCommand ? Owner().Name() : commandName;
}

// Uses the given argument in place of the configured ones and leaves the stored line unchanged.
void ConsoleCommandExecutor::ExecuteStoredCommandWithArg(const std::string& argument) {
  ExecuteCommand(BuildCommand(StoredName(), {argument}));
}

void ConsoleCommandExecutor::ExecuteStoredCommandWithArgs(const std::vector<std::string>& args) {
  ExecuteCommand(BuildCommand(StoredName(), args));
}

}  // namespace Core::ConsoleSystem
