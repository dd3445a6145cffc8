#pragma once

#include <stdexcept>

namespace Core {

// An operation called while its object is not in a state that allows it.
class InvalidOperationException : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace Core
