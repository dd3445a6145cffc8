#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

#include "foundation/execute.h"

namespace Core::Utilities {

// A bounded first-in-first-out queue shared between threads: adding waits
// while it is full, taking waits while it is empty. The Try forms never wait,
// for the one thread (the main thread) that must not block on the queue.
template <class T>
class Execute::BlockingQueue {
 public:
  explicit BlockingQueue(std::size_t maxSize) : maxSize_(maxSize) {}

  void Enqueue(T item) {
    std::unique_lock lock(mutex_);
    monitor_.wait(lock, [&] { return queue_.size() < maxSize_; });
    PushLocked(std::move(item));
  }

  // Adds the item unless the queue is full; the item is untouched on failure.
  bool TryEnqueue(const T& item) {
    std::lock_guard lock(mutex_);
    if (queue_.size() >= maxSize_) return false;
    PushLocked(item);
    return true;
  }

  T Dequeue() {
    std::unique_lock lock(mutex_);
    monitor_.wait(lock, [&] { return !queue_.empty(); });
    return PopLocked();
  }

  std::optional<T> TryDequeue() {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return std::nullopt;
    return PopLocked();
  }

  std::size_t Count() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
  }

  std::size_t MaxSize() const { return maxSize_; }

 private:
  void PushLocked(T item) {
    queue_.push_back(std::move(item));
    if (queue_.size() == 1) monitor_.notify_all();  // wakes takers of an empty queue
  }
  T PopLocked() {
    T item = std::move(queue_.front());
    queue_.pop_front();
    if (queue_.size() + 1 == maxSize_) monitor_.notify_all();  // wakes posters of a full queue
    return item;
  }

  mutable std::mutex mutex_;
  std::condition_variable monitor_;
  std::deque<T> queue_;
  const std::size_t maxSize_;
};

}  // namespace Core::Utilities
