#include "app/message_bus.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Core::MessageSystem {

MessageBus::MessageBus(MessageClock::Source clock) : messageBus_(MessageClock(std::move(clock))) {}

void MessageBus::Register(Message::Type type, MessageListener listener) {
  delegator_.Register(type, std::move(listener));
}

void MessageBus::UnRegister(Message::Type type, MessageListener listener) {
  unregisterQueue_.push_back(UnregisterEntry{type, std::move(listener)});
}

void MessageBus::RegisterOneOff(Message::Type type, MessageListener listener) {
  lambdas_.Append(type, std::move(listener));
}

void MessageBus::SendMessage(Message message) { messageBus_.Enqueue(std::move(message)); }

void MessageBus::SendMessage(Message::Type type, MessageData data) {
  messageBus_.Enqueue(Message(type, std::move(data), messageBus_.Now()));
}

void MessageBus::Update() {
  std::vector<UnregisterEntry> removals;
  removals.swap(unregisterQueue_);
  for (const UnregisterEntry& entry : removals) delegator_.UnRegister(entry.Type, entry.Delegate);

  std::vector<Message> due = messageBus_.OutboundMessages();
  if (due.empty()) return;

  // Per kind whose one-off list was read: the last one-off listener that list held then.
  std::vector<std::pair<Message::Type, std::uint64_t>> deliveredOneOffs;
  for (const Message& message : due) {
    Message::Type type = message.MessageType();
    delegator_.Force(type, message.Data());
    if (!lambdas_.HasList(type)) continue;
    std::uint64_t last = lambdas_.Invoke(type, message.Data());
    auto noted = std::find_if(deliveredOneOffs.begin(), deliveredOneOffs.end(),
                              [type](const auto& entry) { return entry.first == type; });
    if (noted == deliveredOneOffs.end()) {
      deliveredOneOffs.emplace_back(type, last);
    } else {
      noted->second = std::max(noted->second, last);
    }
  }
  // Only the one-off listeners that were called go: one registered after its kind's last message
  // in this pump waits for the next pump that delivers the kind instead of being lost.
  for (const auto& [type, last] : deliveredOneOffs) lambdas_.RemoveUpTo(type, last);
  messageBus_.Recycle(std::move(due));
}

}  // namespace Core::MessageSystem
