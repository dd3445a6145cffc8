#include "app/runtime_log_entry.h"

#include <utility>

namespace Core::Utilities {

RuntimeLogEntry::RuntimeLogEntry(engine::LogLevel logType, std::string message,
                                 std::string stackTrace)
    : LogType(logType),
      Message(std::move(message)),
      StackTrace(EnsureStackTrace(std::move(stackTrace))) {}

std::string RuntimeLogEntry::ToString() const { return Message + "\n" + StackTrace; }

std::string RuntimeLogEntry::EnsureStackTrace(std::string stackTrace) {
  if (!stackTrace.empty()) return stackTrace;
  return engine::Debug::StackTrace(kSkippedFrames);
}

}  // namespace Core::Utilities
