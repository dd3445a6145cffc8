/*
 * Writes a time point as date and time in the pattern of the culture's name, with no time zone
 * conversion, so the result is in UTC.
 */
#include "app/log_date.h"

#include <cstdio>

namespace Core::Utilities {

std::string LogDate::General(std::chrono::system_clock::time_point when,
                             const engine::Culture& culture) {
  using namespace std::chrono;
  // Floor rounds down even before 1970, so the time of day left over is never negative.
  const auto day = floor<days>(when);
  const year_month_day date{day};
  const hh_mm_ss time{floor<seconds>(when - day)};
  const int y = static_cast<int>(date.year());
  const unsigned mo = static_cast<unsigned>(date.month());
  const unsigned d = static_cast<unsigned>(date.day());
  const long h = time.hours().count();
  const long mi = time.minutes().count();
  const long s = static_cast<long>(time.seconds().count());
  char text[64];
  if (culture.name == "nb-NO") {
    std::snprintf(text, sizeof text, "%02u.%02u.%04d %02ld:%02ld:%02ld", d, mo, y, h, mi, s);
  } else if (culture.name == "en-US") {
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const long h12 = h % 12 == 0 ? 12 : h % 12;
    std::snprintf(text, sizeof text, "%u/%u/%04d %ld:%02ld:%02ld %s", mo, d, y, h12, mi, s,
                  h < 12 ? "AM" : "PM");
  } else {
    // Any other culture gets month first and a 24-hour clock.
    std::snprintf(text, sizeof text, "%02u/%02u/%04d %02ld:%02ld:%02ld", mo, d, y, h, mi, s);
  }
  return text;
}

}  // namespace Core::Utilities
