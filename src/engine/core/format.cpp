/*
 * Turns a format text and a list of values into a string. Format walks the text once, copies plain
 * characters, and hands what lies between two braces to ParseItem, which splits it into index,
 * width and specifier. FormatValue then renders the chosen argument, and Format pads the result to
 * the width. Numbers inside placeholders and specifiers go through ReadNumber, which bounds them,
 * and malformed input ends in a FormatError. No state is kept between calls apart from the current
 * culture, which is looked up for each value.
 */
#include "engine/core/format.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "engine/core/culture.h"

namespace engine {

namespace {

// Bounds of the classic composite formatter, kept so that a damaged format text (a log line, a
// localized string) cannot ask for gigabytes: an index or alignment of a million or more, or a
// precision above 99, is a format error.
constexpr std::size_t kIndexLimit = 1000000;
constexpr std::size_t kAlignmentLimit = 1000000;
constexpr int kMaxPrecision = 99;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits from `pos` on, as a number below `limit`; nothing when there is no digit or the number
// reaches the limit.
std::optional<std::size_t> ReadNumber(std::string_view text, std::size_t& pos, std::size_t limit) {
  // On success `pos` is left on the first character after the digits, so callers can go on from
  // there: "12,5" from 0 gives 12 and stops at the comma.
  if (pos >= text.size() || !IsDigit(text[pos])) return std::nullopt;
  std::size_t value = 0;
  while (pos < text.size() && IsDigit(text[pos])) {
    value = value * 10 + static_cast<std::size_t>(text[pos++] - '0');
    // Checked after each digit, so the value stays below the limit before the next multiplication
    // and a long run of digits cannot overflow.
    if (value >= limit) return std::nullopt;
  }
  return value;
}

void SkipBlanks(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
}

struct FormatItem {
  std::size_t index = 0;
  long long width = 0;  // negative: aligned left
  std::string spec;
};

// "index[,alignment][:spec]" between the braces: the index starts at once, blanks may follow
// the index and either part of the alignment.
FormatItem ParseItem(std::string_view item, const std::string& format) {
  // Example: "1,-6:F2" gives index 1, width -6 and specifier "F2".
  FormatItem parsed;
  std::size_t pos = 0;
  auto index = ReadNumber(item, pos, kIndexLimit);
  if (!index) throw FormatError("bad placeholder in format: " + format);
  parsed.index = *index;
  SkipBlanks(item, pos);
  if (pos < item.size() && item[pos] == ',') {
    ++pos;
    SkipBlanks(item, pos);
    // The minus must touch its digits: after it ReadNumber expects a digit at once, so "0,- 6" is
    // an error.
    const bool left = pos < item.size() && item[pos] == '-';
    if (left) ++pos;
    auto width = ReadNumber(item, pos, kAlignmentLimit);
    if (!width) throw FormatError("bad alignment in format: " + format);
    parsed.width = left ? -static_cast<long long>(*width) : static_cast<long long>(*width);
    SkipBlanks(item, pos);
  }
  if (pos < item.size() && item[pos] == ':') {
    // The specifier is everything after the first colon, blanks included, so nothing can be left
    // over behind it.
    parsed.spec = std::string(item.substr(pos + 1));
    pos = item.size();
  }
  // Catches leftovers such as the "x" in "0 x".
  if (pos != item.size()) throw FormatError("bad placeholder in format: " + format);
  return parsed;
}

}  // namespace

std::string FormatValue(const Value& value, const std::string& spec) {
  const Culture& culture = Culture::Current();
  // Values that are not numbers ignore the specifier, even a malformed one, so a text argument in
  // "{0:D2}" prints as it is.
  if (spec.empty() || !value.IsNumber()) return value.ToString();
  char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(spec[0])));
  // -1 means no precision was given, which differs from an explicit 0: "F" uses two decimals, "F0"
  // none.
  int digits = -1;
  if (spec.size() > 1) {
    std::size_t pos = 1;
    // The limit is exclusive, hence the + 1 to let 99 through. The whole rest of the specifier
    // must be digits, so "D2x" is rejected.
    auto precision = ReadNumber(spec, pos, kMaxPrecision + 1);
    if (!precision || pos != spec.size()) throw FormatError("bad format specifier: " + spec);
    digits = static_cast<int>(*precision);
  }
  bool integral = value.kind() == Value::Kind::Int32 || value.kind() == Value::Kind::Int64 ||
                  value.kind() == Value::Kind::Bool;
  switch (kind) {
    case 'D': {
      if (!integral) throw FormatError("D format needs an integer");
      long long v = value.ToInt64();
      // The magnitude in unsigned arithmetic: negating the smallest long long overflows.
      unsigned long long magnitude =
          v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
      std::string digitsText = std::to_string(magnitude);
      // The precision counts digits without the sign, which is put in front afterwards: -5 with
      // "D3" gives "-005".
      if (digits > 0 && static_cast<int>(digitsText.size()) < digits)
        digitsText.insert(0, digits - digitsText.size(), '0');
      return (v < 0 ? "-" : "") + digitsText;
    }
    case 'F':
      return culture.FormatNumber(value.ToDouble(), digits < 0 ? 2 : digits, false);
    case 'N':
      return culture.FormatNumber(value.ToDouble(), digits < 0 ? 2 : digits, true);
    case 'P':
      // The value is scaled before rounding, so 0.25 is formatted as 25 with the requested
      // decimals.
      return culture.FormatNumber(value.ToDouble() * 100.0, digits < 0 ? 2 : digits, true) + " %";
    case 'X': {
      if (!integral) throw FormatError("X format needs an integer");
      char buffer[32];
      // The letter's case picks the case of the digits: 255 gives "FF" with "X" and "00ff" with
      // "x4". A 64-bit value needs at most 16 digits, so the buffer is large enough.
      std::snprintf(buffer, sizeof buffer,
                    std::isupper(static_cast<unsigned char>(spec[0])) ? "%llX" : "%llx",
                    static_cast<unsigned long long>(value.ToInt64()));
      std::string text = buffer;
      if (digits > 0 && static_cast<int>(text.size()) < digits)
        text.insert(0, digits - text.size(), '0');
      return text;
    }
    case 'G':
      return value.ToString();
    default:
      throw FormatError("unknown format specifier: " + spec);
  }
}

std::string Format(const std::string& format, const std::vector<Value>& args) {
  std::string out;
  out.reserve(format.size() + 16);
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    // A closing brace met here belongs to no placeholder, since those are skipped as a whole
    // below; it is valid only when doubled.
    if (c == '}') {
      if (i + 1 < format.size() && format[i + 1] == '}') {
        out += '}';
        ++i;
        continue;
      }
      throw FormatError("unbalanced '}' in format: " + format);
    }
    if (c != '{') {
      out += c;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    // The first closing brace ends the placeholder, so a specifier cannot contain one.
    auto close = format.find('}', i);
    if (close == std::string::npos) throw FormatError("unbalanced '{' in format: " + format);
    FormatItem item = ParseItem(std::string_view(format).substr(i + 1, close - i - 1), format);
    if (item.index >= args.size())
      throw FormatError("format refers to a missing argument: " + format);
    std::string text = FormatValue(args[item.index], item.spec);
    // The width is a minimum, and longer text is not cut. "abc" becomes "   abc" for width 6 and
    // "abc   " for -6.
    const auto pad = static_cast<std::size_t>(item.width < 0 ? -item.width : item.width);
    if (text.size() < pad) {
      if (item.width > 0)
        text.insert(0, pad - text.size(), ' ');
      else
        text.append(pad - text.size(), ' ');
    }
    // The value goes straight to the output and is not scanned again, so braces inside an argument
    // are harmless.
    out += text;
    i = close;
  }
  return out;
}

}  // namespace engine
