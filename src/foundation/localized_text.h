#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace Core::Utilities {

// A token that behaves as the token text everywhere except where it becomes a displayed text:
// there it turns into the token's text in the current language, read at each conversion so it
// follows language changes.
class LocalizedText {
 public:
  LocalizedText() = default;
  explicit LocalizedText(std::string localizationToken)
      : localizationToken_(std::move(localizationToken)) {}

  const std::string& LocalizationToken() const { return localizationToken_; }
  void SetLocalizationToken(std::string token) { localizationToken_ = std::move(token); }

  // The token's text in the current language.
  std::string Localized() const;

  // From a text: nothing for a missing, empty or blank text, else the text trimmed of white space.
  static std::optional<LocalizedText> FromText(const std::optional<std::string>& text);
  // To a displayed text: empty for no object; an empty token unchanged; else Localized().
  static std::string ToText(const LocalizedText* text);
  static std::string ToText(const std::optional<LocalizedText>& text) {
    return ToText(text ? &*text : nullptr);
  }
  explicit operator std::string() const { return ToText(this); }

  // "Localization Token:{token} -> {text}".
  std::string ToString() const;

  // Everything else works on the token alone.
  int CompareTo(const std::string& other) const { return localizationToken_.compare(other); }
  bool Equals(const std::string& other) const { return localizationToken_ == other; }
  std::size_t GetHashCode() const { return std::hash<std::string>{}(localizationToken_); }
  std::string Clone() const { return localizationToken_; }
  std::string::const_iterator begin() const { return localizationToken_.begin(); }
  std::string::const_iterator end() const { return localizationToken_.end(); }
  // The token read as a value in the current culture; std::invalid_argument when it is none.
  bool ToBoolean() const;
  std::int32_t ToInt32() const;
  std::int64_t ToInt64() const;
  double ToDouble() const;

  bool operator==(const LocalizedText& other) const = default;
  auto operator<=>(const LocalizedText& other) const = default;

 private:
  std::string localizationToken_;
};

}  // namespace Core::Utilities
