/*
 * Keeps ordered listener lists per message kind and delivers a message by walking a snapshot of
 * one list. Every change to a list goes through Mutable, which replaces a list that someone else
 * still holds with a copy. Invoke holds such a reference while it walks, so listeners can change
 * the table from inside their own call. The serial Invoke returns can be handed to RemoveUpTo,
 * which then drops what that walk covered and keeps later additions.
 */
#include "app/listener_table.h"

#include "engine/core/debug.h"

#include <algorithm>
#include <utility>

namespace Core::MessageSystem {
namespace {

bool InRange(Message::Type type) {
  // Must agree with the range test in Find, or Slot would fill a list that lookups never read.
  auto value = static_cast<std::int32_t>(type);
  return value >= 0 && value < Message::kTypeCount;
}

}  // namespace

const ListenerTable::ListPtr& ListenerTable::FindOther(std::int32_t value) const {
  // A shared null pointer lets a lookup return a reference without inserting an entry into the
  // map.
  static const ListPtr kNone;
  auto it = otherLists_.find(value);
  return it == otherLists_.end() ? kNone : it->second;
}

ListenerTable::ListPtr& ListenerTable::Slot(Message::Type type) {
  if (InRange(type)) return lists_[static_cast<std::size_t>(type)];
  return otherLists_[static_cast<std::int32_t>(type)];
}

ListenerTable::List& ListenerTable::Mutable(Message::Type type) {
  ListPtr& list = Slot(type);
  if (!list) {
    list = std::make_shared<List>();
  } else if (list.use_count() > 1) {
    // The first change during a walk copies the list; later ones find the copy unshared and edit
    // it in place.
    list = std::make_shared<List>(*list);
  }
  return *list;
}

void ListenerTable::Append(Message::Type type, MessageListener listener) {
  Mutable(type).push_back(Entry{std::move(listener), nextSerial_++});
}

bool ListenerTable::RemoveFirst(Message::Type type, const MessageListener& listener) {
  const ListPtr& existing = Find(type);
  if (!existing) return false;
  auto match = [&listener](const Entry& entry) { return entry.listener == listener; };
  // Searching before Mutable avoids a copy, or an empty new list, when nothing matches.
  if (std::none_of(existing->begin(), existing->end(), match)) return false;
  List& list = Mutable(type);
  // Searches again because Mutable may have put another vector in place.
  list.erase(std::find_if(list.begin(), list.end(), match));
  return true;
}

bool ListenerTable::Contains(const MessageListener& listener) const {
  auto holds = [&listener](const ListPtr& list) {
    return list && std::any_of(list->begin(), list->end(), [&listener](const Entry& entry) {
             return entry.listener == listener;
           });
  };
  return std::any_of(lists_.begin(), lists_.end(), holds) ||
         std::any_of(otherLists_.begin(), otherLists_.end(),
                     [&holds](const auto& pair) { return holds(pair.second); });
}

void ListenerTable::RemoveUpTo(Message::Type type, std::uint64_t serial) {
  const ListPtr& existing = Find(type);
  // The front entry has the lowest serial, so if it is already past the limit nothing needs
  // removing. With serials 1, 3, 5 and limit 3, only 5 stays.
  if (!existing || existing->empty() || existing->front().serial > serial) return;
  List& list = Mutable(type);
  // Serials grow along the list, so the delivered entries form its front.
  auto firstKept = std::find_if(list.begin(), list.end(),
                                [serial](const Entry& entry) { return entry.serial > serial; });
  list.erase(list.begin(), firstKept);
}

void ListenerTable::RemoveLapsed(Message::Type type) {
  List& list = Mutable(type);
  std::erase_if(list, [](const Entry& entry) { return !entry.listener.IsOwnerAlive(); });
}

std::uint64_t ListenerTable::Invoke(Message::Type type, const MessageData& data) {
  // Holding the list keeps it and the listener being called alive while listeners change it.
  std::shared_ptr<const List> walked = Find(type);
  if (!walked || walked->empty()) return 0;
  bool sawLapsed = false;
  for (const Entry& entry : *walked) {
    if (entry.listener.IsNull()) continue;
    if (!entry.listener.IsOwnerAlive()) {
      sawLapsed = true;
      continue;
    }
    // One failing listener must not cost the others this message, nor the
    // rest of the pump its messages.
    try {
      entry.listener(data);
    } catch (...) {
      engine::Debug::LogCurrentException("listener of " + std::string(Message::TypeName(type)));
    }
  }
  // Runs after the loop and edits a list other than the walked one, so the last entry read below
  // is still there.
  if (sawLapsed) RemoveLapsed(type);
  return walked->back().serial;
}

}  // namespace Core::MessageSystem
