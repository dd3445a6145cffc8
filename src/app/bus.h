#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

#include "app/message_clock.h"

namespace Core::MessageSystem {

// A queue of timed messages kept in order of their due time (`ArriveAt`); messages due at the same
// time keep the order in which they were queued.
template <class T>
class Bus {
 public:
  explicit Bus(MessageClock clock = MessageClock()) : clock_(std::move(clock)) {}

  void Enqueue(T message) {
    // Scanning from the end makes the common case (stamped now, so latest) an append.
    auto at = messages_.end();
    while (at != messages_.begin() && message.ArriveAt() < std::prev(at)->ArriveAt()) --at;
    messages_.insert(at, std::move(message));
  }

  // Removes and returns, in queue order, every message due by now; later ones stay queued.
  std::vector<T> OutboundMessages() {
    std::vector<T> due;
    if (messages_.empty()) return due;
    Ticks now = clock_.Now();
    if (messages_.back().ArriveAt() <= now) {
      due.swap(messages_);
      messages_.swap(spare_);
      return due;
    }
    auto firstLater = std::find_if(messages_.begin(), messages_.end(),
                                   [now](const T& message) { return message.ArriveAt() > now; });
    due.assign(std::make_move_iterator(messages_.begin()), std::make_move_iterator(firstLater));
    messages_.erase(messages_.begin(), firstLater);
    return due;
  }

  // Hands back a list taken from OutboundMessages so that its storage serves the next messages.
  void Recycle(std::vector<T>&& used) {
    used.clear();
    if (used.capacity() > spare_.capacity()) spare_ = std::move(used);
  }

  bool HasMessages() const { return !messages_.empty(); }
  std::size_t Count() const { return messages_.size(); }

  // The time against which messages are due.
  Ticks Now() { return clock_.Now(); }

 private:
  std::vector<T> messages_;
  // Empty storage kept for the queue's next round.
  std::vector<T> spare_;
  MessageClock clock_;
};

}  // namespace Core::MessageSystem
