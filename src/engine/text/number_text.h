#pragma once

#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>
#include <type_traits>

namespace engine {

// A whole decimal number of T's range as people and pages write it: blanks around it are
// allowed, and one sign ("+" or "-") before the digits. Anything else (a fraction, a second
// sign, digits out of range, an empty text) is no number.
template <class T>
requires std::is_integral_v<T> std::optional<T> ParseInteger(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  T value{};
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end) return std::nullopt;
  return value;
}

}  // namespace engine
