#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "engine/core/culture.h"

namespace engine {

// Dates as text: the short date and time a culture shows, and the invariant culture's general
// date-and-time form that stored records use ("07/14/2017 13:45:05"). A date here is a local
// wall-clock time as Time::LocalNow gives it: a time point whose calendar fields are the local
// ones, so tests set the local clock and get the same text on every machine.
class DateText {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  // en-US "M/d/yyyy" and "h:mm tt"; nb-NO "dd.MM.yyyy" and "HH:mm"; invariant "MM/dd/yyyy" and
  // "HH:mm". Other names keep en-US rules, as the culture's numbers do.
  static std::string ShortDatePattern(const Culture& culture);
  static std::string ShortTimePattern(const Culture& culture);
  // Pattern letters: d dd M MM yy yyyy H HH h hh m mm s ss tt (AM/PM); text in single quotes and
  // every other character stand for themselves.
  static std::string Format(TimePoint when, const std::string& pattern);
  static std::string ShortDate(TimePoint when, const Culture& culture = Culture::Current());
  static std::string ShortTime(TimePoint when, const Culture& culture = Culture::Current());
  // The second of the minute, 0 to 59.
  static int Second(TimePoint when);

  // "MM/dd/yyyy HH:mm:ss", whatever the current culture.
  static std::string Invariant(TimePoint when);
  // Reads exactly that form; none for anything else, including dates that do not exist
  // ("02/30/2017 10:00:00") and fields out of range.
  static std::optional<TimePoint> ParseInvariant(const std::string& text);
};

}  // namespace engine
