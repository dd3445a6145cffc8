#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Letter case of protocol words, keys and file names: only A-Z and a-z change, whatever the
// process's locale (the culture of displayed texts is kept apart, see engine/core/culture.h).
inline std::string ToLowerAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

inline std::string ToUpperAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

// "true" or "false" in any letter case; nothing for any other text.
inline std::optional<bool> ReadFlag(std::string_view text) {
  const std::string lower = ToLowerAscii(text);
  if (lower == "true") return true;
  if (lower == "false") return false;
  return std::nullopt;
}

}  // namespace engine
