/*
 * Serials start at 1, leaving 0 for listeners identified by function or method.
 */
#include "app/message_listener.h"

#include <atomic>

namespace Core::MessageSystem {

std::uint64_t MessageListener::NextSerial() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace Core::MessageSystem
