#pragma once

#include <string>

namespace devplatform {

// The server's diagnostic log: one line per call on stderr, prefixed with the level. Tests
// switch it off to keep their output readable. Lines never carry passwords, tokens or keys.
class PlatformLog {
 public:
  static void Info(const std::string& text);
  static void Warning(const std::string& text);
  static void Error(const std::string& text);

  static void SetEnabled(bool enabled);
  static bool Enabled();
};

}  // namespace devplatform
