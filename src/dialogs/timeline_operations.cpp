/*
 * Keeps one static table from names to operations, through which a timeline callback reaches code.
 * Ids only grow, and Unregister searches by id rather than by name, so the id of an entry that has
 * since been replaced removes nothing and leaves the newer operation in place.
 */
#include "dialogs/timeline_operations.h"

#include "engine/core/debug.h"

namespace Core::Dialogs {

std::map<std::string, TimelineOperations::Entry, std::less<>>& TimelineOperations::Entries() {
  // Built on first use, so it is ready whenever the first registration comes.
  static std::map<std::string, Entry, std::less<>> entries;
  return entries;
}

int TimelineOperations::Register(const std::string& name, Operation operation) {
  const int id = nextId_++;
  Entries()[name] = Entry{id, std::move(operation)};
  return id;
}

void TimelineOperations::Unregister(int id) {
  auto& entries = Entries();
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->second.id == id) {
      entries.erase(it);
      return;
    }
  }
}

bool TimelineOperations::Invoke(std::string_view name) {
  auto& entries = Entries();
  const auto it = entries.find(name);
  // An entry holding an empty function counts as missing, since calling one would throw.
  if (it == entries.end() || !it->second.operation) {
    engine::Debug::LogWarning("Timeline callback '" + std::string(name) +
                              "' is not a registered operation; ignored");
    return false;
  }
  // A copy: the operation may unregister itself.
  const Operation operation = it->second.operation;
  operation();
  return true;
}

void TimelineOperations::Clear() { Entries().clear(); }

}  // namespace Core::Dialogs
