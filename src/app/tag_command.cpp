#include "app/tag_command.h"

#include <utility>

#include "app/data_carrier.h"
#include "app/message.h"

namespace Core::ConsoleSystem {

TagCommand::TagCommand() : ConsoleCommand(kFormat, &TagCommand::Run) {}

void TagCommand::SetNpcTagHandler(NpcTagHandler handler) { s_npcTagHandler = std::move(handler); }

bool TagCommand::Run(const std::string& tag) {
  DataCarrier::Instance().MessageBus().SendMessage(MessageSystem::Message::Type::DIALOG_TAG,
                                                   MessageSystem::MessageData(tag));
  if (s_npcTagHandler) s_npcTagHandler(tag);
  return true;
}

}  // namespace Core::ConsoleSystem
