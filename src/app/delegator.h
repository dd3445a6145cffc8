#pragma once

#include <cstddef>

#include "app/listener_table.h"
#include "app/message.h"
#include "app/message_listener.h"

namespace Core::MessageSystem {

// The registered listeners of a bus, one ordered list per message kind.
class Delegator {
 public:
  // Appends; a listener registered twice is called twice per message.
  void Register(Message::Type type, MessageListener listener);
  // Removes the first equal listener of the kind's list; nothing when there is none.
  void UnRegister(Message::Type type, const MessageListener& listener);
  // True once the kind has a list, even an empty one.
  bool ContainsDelegateType(Message::Type type) const;
  bool ContainsDelegate(const MessageListener& listener) const;
  // Calls the kind's listeners in registration order with `data`.
  void Force(Message::Type type, const MessageData& data) { delegates_.Invoke(type, data); }

  std::size_t ListenerCount(Message::Type type) const { return delegates_.Count(type); }

 private:
  ListenerTable delegates_;
};

}  // namespace Core::MessageSystem
