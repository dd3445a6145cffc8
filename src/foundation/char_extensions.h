#pragma once

#include <filesystem>

namespace Core::Extension {

class CharExtensions {
 public:
  // The platform's directory separator or its alternative ('/' everywhere).
  static bool IsDirectorySeparator(char c) {
    return c == static_cast<char>(std::filesystem::path::preferred_separator) || c == '/';
  }
};

}  // namespace Core::Extension
