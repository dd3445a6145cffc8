#pragma once

#include <stdexcept>
#include <string>

namespace Core {

// Misuse of an operation by its caller: a bad argument, named by parameter.
class ArgumentException : public std::invalid_argument {
 public:
  explicit ArgumentException(const std::string& message, std::string paramName = {})
      : std::invalid_argument(message), paramName_(std::move(paramName)) {}
  const std::string& ParamName() const { return paramName_; }

 private:
  std::string paramName_;
};

// A required argument was missing.
class ArgumentNullException : public ArgumentException {
 public:
  explicit ArgumentNullException(std::string paramName,
                                 const std::string& message = "Value cannot be null.")
      : ArgumentException(message, std::move(paramName)) {}
};

// An argument outside the values the operation accepts.
class ArgumentOutOfRangeException : public ArgumentException {
 public:
  ArgumentOutOfRangeException(std::string paramName, const std::string& message)
      : ArgumentException(message, std::move(paramName)) {}
};

}  // namespace Core
