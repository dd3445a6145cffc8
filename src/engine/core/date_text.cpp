/*
 * Turns time points into text by small patterns and reads the invariant form back. The short date
 * and time choose a pattern from the culture's name and hand it to Format, which splits the time
 * point into calendar fields and walks the pattern. ParseInvariant does not use patterns: it
 * checks the text against a fixed shape, then converts the digits by position. Nothing here
 * converts between time zones; the fields are those of the time point as given.
 */
#include "engine/core/date_text.h"

#include <cstdio>

namespace engine {
namespace {

using namespace std::chrono;

struct Fields {
  int year = 0;
  unsigned month = 0, day = 0;
  long long hour = 0, minute = 0, second = 0;
};

Fields Split(DateText::TimePoint when) {
  // Rounding down rather than toward zero keeps the time of day from going negative before 1970:
  // one second before the epoch is 23:59:59 on 31 December 1969.
  const auto day = floor<days>(when);
  const year_month_day ymd{day};
  const auto inDay = floor<seconds>(when - day);
  const hh_mm_ss<seconds> time{inDay};
  Fields f;
  f.year = static_cast<int>(ymd.year());
  f.month = static_cast<unsigned>(ymd.month());
  f.day = static_cast<unsigned>(ymd.day());
  f.hour = time.hours().count();
  f.minute = time.minutes().count();
  f.second = time.seconds().count();
  return f;
}

std::string Padded(long long value, int width) {
  char buffer[32];
  // The width is a minimum: a longer value is printed in full, not cut.
  std::snprintf(buffer, sizeof buffer, "%0*lld", width, value);
  return buffer;
}

bool IsInvariant(const Culture& c) { return c.name.empty(); }
bool IsNorwegian(const Culture& c) {
  return c.name == "nb-NO" || c.name == "nn-NO" || c.name == "no";
}

}  // namespace

std::string DateText::ShortDatePattern(const Culture& culture) {
  if (IsInvariant(culture)) return "MM/dd/yyyy";
  if (IsNorwegian(culture)) return "dd.MM.yyyy";
  return "M/d/yyyy";
}

std::string DateText::ShortTimePattern(const Culture& culture) {
  if (IsInvariant(culture) || IsNorwegian(culture)) return "HH:mm";
  return "h:mm tt";
}

std::string DateText::Format(TimePoint when, const std::string& pattern) {
  const Fields f = Split(when);
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '\'') {
      const std::size_t end = pattern.find('\'', i + 1);
      // Quoted text is copied without its quotes; if the closing quote is missing, the rest of the
      // pattern is taken as text.
      out += pattern.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
      i = end == std::string::npos ? pattern.size() : end + 1;
      continue;
    }
    // A run of equal letters is one field, so "MM" is a single two-digit month and not two months.
    std::size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    const int width = run >= 2 ? 2 : 1;
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const long long hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
    switch (c) {
      case 'y':
        // Fewer than four letters give the last two digits of the year: 2005 becomes "05".
        out += run >= 4 ? Padded(f.year, 4) : Padded(f.year % 100, 2);
        break;
      case 'M':
        out += Padded(f.month, width);
        break;
      case 'd':
        out += Padded(f.day, width);
        break;
      case 'H':
        out += Padded(f.hour, width);
        break;
      case 'h':
        out += Padded(hour12, width);
        break;
      case 'm':
        out += Padded(f.minute, width);
        break;
      case 's':
        out += Padded(f.second, width);
        break;
      case 't':
        out += f.hour < 12 ? "AM" : "PM";
        break;
      default:
        out.append(run, c);
        break;
    }
    i += run;
  }
  return out;
}

std::string DateText::ShortDate(TimePoint when, const Culture& culture) {
  return Format(when, ShortDatePattern(culture));
}

std::string DateText::ShortTime(TimePoint when, const Culture& culture) {
  return Format(when, ShortTimePattern(culture));
}

int DateText::Second(TimePoint when) { return static_cast<int>(Split(when).second); }

std::string DateText::Invariant(TimePoint when) { return Format(when, "MM/dd/yyyy HH:mm:ss"); }

std::optional<DateText::TimePoint> DateText::ParseInvariant(const std::string& text) {
  // MM/dd/yyyy HH:mm:ss, every field with its full count of digits.
  static constexpr const char* kShape = "99/99/9999 99:99:99";
  if (text.size() != 19) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    // A 9 in the shape stands for any digit; every other character must match exactly. After this
    // loop the conversions below can rely on finding digits.
    if (kShape[i] == '9' ? !digit : text[i] != kShape[i]) return std::nullopt;
  }
  // Reads count digits from position at; number(6, 4) on "07/14/2017 13:45:05" gives 2017.
  auto number = [&](std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  const year_month_day ymd{year{number(6, 4)}, month{static_cast<unsigned>(number(0, 2))},
                           day{static_cast<unsigned>(number(3, 2))}};
  const int h = number(11, 2), m = number(14, 2), s = number(17, 2);
  // ok() refuses days that the month lacks, such as 30 February, with leap years taken into
  // account.
  if (!ymd.ok() || h > 23 || m > 59 || s > 59) return std::nullopt;
  return sys_days{ymd} + hours{h} + minutes{m} + seconds{s};
}

}  // namespace engine
