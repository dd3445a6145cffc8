#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace Core::Dialogs {

// The named operations a dialog timeline may call. Method names arrive in downloaded dialog
// documents, so they reach only what the storyline and scenario code registered here, never an
// arbitrary member of some component. Main thread only.
class TimelineOperations {
 public:
  using Operation = std::function<void()>;

  // Replaces an operation of the same name; the returned id unregisters it.
  static int Register(const std::string& name, Operation operation);
  static void Unregister(int id);
  // False, with a warning naming the method, when nothing of that name is registered.
  static bool Invoke(std::string_view name);
  static void Clear();

 private:
  struct Entry {
    int id;
    Operation operation;
  };
  static std::map<std::string, Entry, std::less<>>& Entries();
  static inline int nextId_ = 1;
};

}  // namespace Core::Dialogs
