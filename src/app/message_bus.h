#pragma once

#include <cstddef>
#include <vector>

#include "app/bus.h"
#include "app/delegator.h"
#include "app/listener_table.h"
#include "app/message.h"
#include "app/message_clock.h"
#include "app/message_listener.h"

namespace Core::MessageSystem {

// The session's publish-subscribe channel. Sending only queues; the owner pumps the bus once per
// frame with `Update`, which delivers every due message to the listeners of its kind. Main thread
// only. Listeners run unguarded: an exception leaves `Update` and the messages it had taken but not
// yet delivered are lost (the next pump runs normally).
class MessageBus {
 public:
  struct UnregisterEntry {
    Message::Type Type;
    MessageListener Delegate;
  };

  // `clock` gives the time against which queued messages are due; by default the monotonic clock
  // that also stamps messages made without an explicit time. Messages for a bus with its own clock
  // should be stamped by it (`SendMessage(type, data)` or an explicit time). Whatever the source,
  // the bus never sees time run backwards (see MessageClock).
  explicit MessageBus(MessageClock::Source clock = {});
  // One bus per session: a copy would split listeners and queue without anyone noticing.
  MessageBus(const MessageBus&) = delete;
  MessageBus& operator=(const MessageBus&) = delete;
  MessageBus(MessageBus&&) = default;
  MessageBus& operator=(MessageBus&&) = default;

  // Takes effect at once, also during a pump. A listener registered for the kind being delivered
  // at that moment gets the kind's later messages, not the one being delivered.
  void Register(Message::Type type, MessageListener listener);
  // Takes effect at the start of the next pump; until then the listener keeps receiving.
  void UnRegister(Message::Type type, MessageListener listener);
  // Called for every message of the kind in the first pump that delivers the kind after this
  // registration, then forgotten.
  void RegisterOneOff(Message::Type type, MessageListener listener);

  // Queues the message; never calls a listener.
  void SendMessage(Message message);
  // Queues a message of the kind, stamped with this bus's clock.
  void SendMessage(Message::Type type, MessageData data);

  // The pump.
  void Update();

  // True when a message is queued, due or not.
  bool HasMessages() const { return messageBus_.HasMessages(); }
  std::size_t QueuedCount() const { return messageBus_.Count(); }
  const Delegator& Listeners() const { return delegator_; }
  std::size_t OneOffCount(Message::Type type) const { return lambdas_.Count(type); }
  std::size_t PendingRemovalCount() const { return unregisterQueue_.size(); }

 private:
  Delegator delegator_;
  Bus<Message> messageBus_;
  std::vector<UnregisterEntry> unregisterQueue_;
  ListenerTable lambdas_;
};

}  // namespace Core::MessageSystem
