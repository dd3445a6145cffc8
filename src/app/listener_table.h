#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "app/message.h"
#include "app/message_listener.h"

namespace Core::MessageSystem {

// Ordered listener lists per message kind. A kind's list exists from its first addition on, also
// when it becomes empty. Lists are copied on write while a delivery walks them, so a listener may
// register or unregister during delivery without disturbing the walk (the walk keeps the listener
// it is calling alive, and sees the list as it was when the walk began).
class ListenerTable {
 public:
  struct Entry {
    MessageListener listener;
    // Order of addition over the whole table, starting at 1.
    std::uint64_t serial = 0;
  };
  using List = std::vector<Entry>;

  bool HasList(Message::Type type) const { return static_cast<bool>(Find(type)); }
  std::size_t Count(Message::Type type) const {
    const ListPtr& list = Find(type);
    return list ? list->size() : 0;
  }

  // Creates the kind's list when needed.
  void Append(Message::Type type, MessageListener listener);
  // Removes the first entry equal to the listener; false when there is none.
  bool RemoveFirst(Message::Type type, const MessageListener& listener);
  // True when any kind's list holds an equal listener.
  bool Contains(const MessageListener& listener) const;
  // Removes the entries added up to and including `serial`; the list itself stays.
  void RemoveUpTo(Message::Type type, std::uint64_t serial);

  // Calls the kind's listeners in order with `data`, skipping null listeners and those whose owner
  // is gone (which are then dropped). Listeners added during the walk are not called by it.
  // Returns the serial of the last entry walked, 0 when the list is absent or empty.
  std::uint64_t Invoke(Message::Type type, const MessageData& data);

 private:
  using ListPtr = std::shared_ptr<List>;

  // Inline: the pump looks a list up for every message.
  const ListPtr& Find(Message::Type type) const {
    auto value = static_cast<std::int32_t>(type);
    if (value >= 0 && value < Message::kTypeCount) return lists_[static_cast<std::size_t>(value)];
    return FindOther(value);
  }
  const ListPtr& FindOther(std::int32_t value) const;
  ListPtr& Slot(Message::Type type);
  // The kind's list ready for change: created when absent, copied when a walk shares it.
  List& Mutable(Message::Type type);
  void RemoveLapsed(Message::Type type);

  std::array<ListPtr, Message::kTypeCount> lists_{};
  // Kinds outside the declared range (values cast from integers) still work.
  std::map<std::int32_t, ListPtr> otherLists_;
  std::uint64_t nextSerial_ = 1;
};

}  // namespace Core::MessageSystem
