#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/value.h"

namespace engine {

class FormatError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Composite formatting: "{0}", "{1,-6}", "{0:D2}", "{0:F2}", "{0:N0}", "{0:X}",
// "{{" and "}}" for braces. Numbers follow the current culture. Throws
// FormatError for an unbalanced brace or a missing argument.
std::string Format(const std::string& format, const std::vector<Value>& args);

template <class... Args>
std::string FormatArgs(const std::string& format, Args&&... args) {
  return Format(format, std::vector<Value>{Value(std::forward<Args>(args))...});
}

// One value with a .NET-style format specifier ("D2", "F1", "N0", "X4", "G", "P0").
std::string FormatValue(const Value& value, const std::string& spec);

}  // namespace engine
