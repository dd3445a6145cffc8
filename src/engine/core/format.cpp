#include "engine/core/format.h"

#include <cmath>
#include <cstdio>

#include "engine/core/culture.h"

namespace engine {

std::string FormatValue(const Value& value, const std::string& spec) {
  const Culture& culture = Culture::Current();
  if (spec.empty() || !value.IsNumber()) return value.ToString();
  char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(spec[0])));
  int digits = -1;
  if (spec.size() > 1) {
    try {
      digits = std::stoi(spec.substr(1));
    } catch (...) {
      throw FormatError("bad format specifier: " + spec);
    }
  }
  bool integral = value.kind() == Value::Kind::Int32 || value.kind() == Value::Kind::Int64 ||
                  value.kind() == Value::Kind::Bool;
  switch (kind) {
    case 'D': {
      if (!integral) throw FormatError("D format needs an integer");
      long long v = value.ToInt64();
      std::string digitsText = std::to_string(v < 0 ? -v : v);
      if (digits > 0 && static_cast<int>(digitsText.size()) < digits)
        digitsText.insert(0, digits - digitsText.size(), '0');
      return (v < 0 ? "-" : "") + digitsText;
    }
    case 'F':
      return culture.FormatNumber(value.ToDouble(), digits < 0 ? 2 : digits, false);
    case 'N':
      return culture.FormatNumber(value.ToDouble(), digits < 0 ? 2 : digits, true);
    case 'P':
      return culture.FormatNumber(value.ToDouble() * 100.0, digits < 0 ? 2 : digits, true) + " %";
    case 'X': {
      if (!integral) throw FormatError("X format needs an integer");
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, std::isupper(static_cast<unsigned char>(spec[0])) ? "%llX" : "%llx",
                    static_cast<unsigned long long>(value.ToInt64()));
      std::string text = buffer;
      if (digits > 0 && static_cast<int>(text.size()) < digits) text.insert(0, digits - text.size(), '0');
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
    auto close = format.find('}', i);
    if (close == std::string::npos) throw FormatError("unbalanced '{' in format: " + format);
    std::string item = format.substr(i + 1, close - i - 1);
    std::string spec;
    if (auto colon = item.find(':'); colon != std::string::npos) {
      spec = item.substr(colon + 1);
      item = item.substr(0, colon);
    }
    int width = 0;
    if (auto comma = item.find(','); comma != std::string::npos) {
      try {
        width = std::stoi(item.substr(comma + 1));
      } catch (...) {
        throw FormatError("bad alignment in format: " + format);
      }
      item = item.substr(0, comma);
    }
    if (item.empty() || item.find_first_not_of("0123456789 ") != std::string::npos)
      throw FormatError("bad placeholder in format: " + format);
    std::size_t index = std::stoul(item);
    if (index >= args.size()) throw FormatError("format refers to a missing argument: " + format);
    std::string text = FormatValue(args[index], spec);
    std::size_t pad = static_cast<std::size_t>(std::abs(width));
    if (text.size() < pad) {
      if (width > 0) text.insert(0, pad - text.size(), ' ');
      else text.append(pad - text.size(), ' ');
    }
    out += text;
    i = close;
  }
  return out;
}

}  // namespace engine
