#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// The rejection reason of a promise whose work was called off (a cancelled
// wait, a stopped routine, a broken chain).
class PromiseCancelledException : public std::runtime_error {
 public:
  PromiseCancelledException() : std::runtime_error("The operation was cancelled.") {}
  explicit PromiseCancelledException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
