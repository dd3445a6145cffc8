#pragma once

#include <chrono>
#include <string>

#include "engine/core/culture.h"

namespace Core::Utilities {

// Dates as the log viewers write them into copied and saved records.
class LogDate {
 public:
  // The culture's general date and time: en-US "M/d/yyyy h:mm:ss AM", nb-NO "dd.MM.yyyy HH:mm:ss",
  // the invariant culture "MM/dd/yyyy HH:mm:ss". The time point is written as it is (pass a local
  // time for local text).
  static std::string General(std::chrono::system_clock::time_point when,
                             const engine::Culture& culture);
};

}  // namespace Core::Utilities
