#pragma once

#include <stdexcept>

namespace Core {

// A dynamically typed value that does not hold the type asked for.
class InvalidCastException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace Core
