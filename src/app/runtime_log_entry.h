#pragma once

#include <string>

#include "engine/core/debug.h"

namespace Core::Utilities {

// One message recorded by the runtime log viewer.
class RuntimeLogEntry {
 public:
  // Frames of the log's own machinery left out of a trace made here.
  static constexpr int kSkippedFrames = 7;

  RuntimeLogEntry(engine::LogLevel logType, std::string message, engine::CallStack stackTrace);
  virtual ~RuntimeLogEntry() = default;

  // The message, a line break and the stack trace.
  virtual std::string ToString() const;

  // An empty trace is replaced by the current call stack.
  static engine::CallStack EnsureStackTrace(engine::CallStack stackTrace);

  engine::LogLevel LogType;
  std::string Message;
  // Its text is made when a row or the saved record shows it.
  engine::CallStack StackTrace;
  bool IsExpanded = false;      // opened by the user
  bool IsAutoExpanded = false;  // opened as the last entry
};

}  // namespace Core::Utilities
