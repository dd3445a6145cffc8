#pragma once

#include <string>
#include <string_view>

namespace Core::Dialogs {

// ASCII case folding, independent of any locale: dialog names, tags and requirement words are
// authored in ASCII, and the outcome must not change with the learner's culture.
inline char ToLowerInvariant(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string ToLowerInvariant(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = ToLowerInvariant(c);
  return result;
}

inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ToLowerInvariant(a[i]) != ToLowerInvariant(b[i])) return false;
  }
  return true;
}

inline bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace Core::Dialogs
