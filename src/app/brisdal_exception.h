#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace Core {

// Base of the framework's own exceptions, so callers can tell them from the platform's.
class BrisdalException : public std::runtime_error {
 public:
  BrisdalException() : std::runtime_error("") {}
  explicit BrisdalException(const std::string& description) : std::runtime_error(description) {}
  BrisdalException(const std::string& description, std::exception_ptr inner)
      : std::runtime_error(description), inner_(std::move(inner)) {}

  // The failure this one wraps; null when none.
  const std::exception_ptr& InnerException() const { return inner_; }

 private:
  std::exception_ptr inner_;
};

}  // namespace Core
