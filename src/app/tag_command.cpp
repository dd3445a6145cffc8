/*
 * Turns the console's tag command into a bus message followed by a direct call to the dialog
 * manager.
 */
#include "app/tag_command.h"

#include "app/data_carrier.h"
#include "app/message.h"
#include "dialogs/dialog_manager.h"

namespace Core::ConsoleSystem {

TagCommand::TagCommand() : ConsoleCommand(kFormat, &TagCommand::Run) {}

bool TagCommand::Run(const std::string& tag) {
  // The payload holds a std::string, the type TagTracker's handler asks for.
  DataCarrier::Instance().MessageBus().SendMessage(MessageSystem::Message::Type::DIALOG_TAG,
                                                   MessageSystem::MessageData(tag));
  Dialogs::DialogManager::Instance().ForceTagForNPC(tag);
  return true;
}

}  // namespace Core::ConsoleSystem
