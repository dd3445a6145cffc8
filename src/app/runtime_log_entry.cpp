/*
 * Builds a log entry by moving in the message and the trace. An empty trace is swapped for a
 * freshly captured call stack at construction, before any caller can read it.
 */
#include "app/runtime_log_entry.h"

#include <utility>

namespace Core::Utilities {

RuntimeLogEntry::RuntimeLogEntry(engine::LogLevel logType, std::string message,
                                 engine::CallStack stackTrace)
    : LogType(logType),
      Message(std::move(message)),
      StackTrace(EnsureStackTrace(std::move(stackTrace))) {}

std::string RuntimeLogEntry::ToString() const { return Message + "\n" + StackTrace.Text(); }

engine::CallStack RuntimeLogEntry::EnsureStackTrace(engine::CallStack stackTrace) {
  if (!stackTrace.empty()) return stackTrace;
  return engine::CallStack::Capture(kSkippedFrames);
}

}  // namespace Core::Utilities
