#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A multicast callback list. Listeners are invoked over a snapshot, so a
// listener may add or remove listeners (itself included) while it runs.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  int Add(Listener listener) {
    int id = nextId_++;
    listeners_.push_back({id, std::make_shared<Listener>(std::move(listener))});
    return id;
  }

  void Remove(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }

  void Clear() { listeners_.clear(); }
  bool Empty() const { return listeners_.empty(); }
  std::size_t Count() const { return listeners_.size(); }

  void Invoke(Args... args) const {
    if (listeners_.empty()) return;
    auto snapshot = listeners_;
    for (const auto& entry : snapshot) {
      // Skip listeners removed by an earlier listener of this invocation.
      bool present = std::any_of(listeners_.begin(), listeners_.end(),
                                 [&](const Entry& e) { return e.id == entry.id; });
      if (present) (*entry.fn)(args...);
    }
  }

 private:
  struct Entry {
    int id;
    std::shared_ptr<Listener> fn;
  };
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

}  // namespace engine
