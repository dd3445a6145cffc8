#pragma once

#include <queue>

namespace Core::Extension {

class QueueExtensions {
 public:
  // Enqueues every element in sequence order.
  template <class T, class Container, class Range>
  static void EnqueueRange(std::queue<T, Container>& queue, const Range& elements) {
    for (const auto& element : elements) queue.push(element);
  }
};

}  // namespace Core::Extension
