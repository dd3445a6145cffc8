#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/debug.h"
#include "engine/core/math_types.h"

namespace Core::Utilities {

// A scene component that the scene's events call to write their payloads to the log, named after
// its object and coloured.
class EventDebugger : public engine::Component {
 public:
  static constexpr const char* kInvalidFormatWarning =
      "StringFormat is not a valid string format string for one argument: ";

  bool _isEnabled = true;
  engine::Color _color{0.5f, 0.5f, 0.5f, 1};
  engine::LogLevel _logType = engine::LogLevel::Message;
  bool useStringFormat = false;
  std::string stringFormat;

  void OnEvent(bool value);
  void OnEvent(const std::string& value);
  // Written in the invariant culture.
  void OnEvent(float value);
  // Logs the local date and time in the invariant culture.
  void Timestamp();
  void LogMessage(const std::string& message);
};

}  // namespace Core::Utilities
