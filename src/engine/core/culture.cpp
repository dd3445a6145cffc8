/*
 * Formats and parses numbers by the separators of a culture, and holds the current culture for the
 * process. Formatting prints plain digits first and then puts in the separators; parsing goes the
 * other way, reducing the text to plain digits with a point before strtod reads it. The current
 * culture sits in one function-local static that is reached under cultureMutex.
 */
#include "engine/core/culture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace engine {
namespace {
std::mutex cultureMutex;
// Does not lock by itself; callers hold cultureMutex.
Culture& CurrentRef() {
  static Culture culture;
  return culture;
}

std::string Trim(const std::string& s) {
  auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  if (from.empty()) return s;
  std::size_t pos = 0;
  while ((pos = s.find(from, pos)) != std::string::npos) {
    s.replace(pos, from.size(), to);
    // Goes on behind the inserted text, so a replacement that contains the searched text is not
    // replaced again.
    pos += to.size();
  }
  return s;
}
}  // namespace

const Culture& Culture::Current() {
  std::lock_guard lock(cultureMutex);
  return CurrentRef();
}

void Culture::SetCurrent(const std::string& name) {
  std::lock_guard lock(cultureMutex);
  CurrentRef() = ByName(name);
}

Culture Culture::Invariant() {
  Culture c;
  c.name = "";
  return c;
}

Culture Culture::ByName(const std::string& name) {
  Culture c;
  c.name = name;
  // Only the separators differ by name; any other name keeps the defaults of the class.
  if (name == "nb-NO" || name == "nn-NO" || name == "no") {
    c.decimalSeparator = ",";
    c.groupSeparator = "\xC2\xA0";  // no-break space
  }
  return c;
}

std::string Culture::FormatNumber(double value, int decimals, bool grouped) const {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[512];
  // A negative count of decimals is taken as 0, since printf would read a negative precision as
  // none given and print six.
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals < 0 ? 0 : decimals, value);
  std::string text = buffer;
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.erase(0, 1);
  auto dot = text.find('.');
  std::string integer = text.substr(0, dot);
  std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
  if (grouped && integer.size() > 3) {
    std::string out;
    int count = 0;
    for (auto it = integer.rbegin(); it != integer.rend(); ++it) {
      // Digits are taken from the right and a separator goes in before the 4th, 7th and so on:
      // 1234567 becomes "1,234,567". Testing count first keeps one from ending up behind the last
      // digit.
      if (count && count % 3 == 0) out.insert(0, groupSeparator);
      out.insert(out.begin(), *it);
      ++count;
    }
    integer = out;
  }
  // "-0.00" reads as "0.00".
  bool allZero = integer.find_first_not_of("0") == std::string::npos &&
                 fraction.find_first_not_of("0") == std::string::npos;
  std::string result = (negative && !allZero ? "-" : "") + integer;
  if (!fraction.empty()) result += decimalSeparator + fraction;
  return result;
}

std::optional<double> Culture::ParseNumber(const std::string& raw) const {
  std::string text = Trim(raw);
  if (text.empty()) return std::nullopt;
  if (!groupSeparator.empty()) text = ReplaceAll(text, groupSeparator, "");
  // A plain space typed in place of the no-break space is accepted too, so "1 234,5" is read as
  // 1234.5.
  if (groupSeparator == "\xC2\xA0") text = ReplaceAll(text, " ", "");
  if (decimalSeparator != ".") {
    // Without this, "1.5" would pass as 1.5 in a culture that writes "1,5".
    if (text.find('.') != std::string::npos) return std::nullopt;
    text = ReplaceAll(text, decimalSeparator, ".");
  }
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  // Refuses text in which strtod found no number, and text with something left over, such as
  // "12abc".
  if (end == text.c_str() || *end != '\0') return std::nullopt;
  return value;
}

}  // namespace engine
