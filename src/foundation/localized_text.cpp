/*
 * Wraps a localization token that can be shown as text or read as a plain value. Localized looks
 * the token up in Texts at each call, while the boolean and number conversions parse the token
 * itself, never its translation. Input that does not parse throws std::invalid_argument.
 */
#include "foundation/localized_text.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/culture.h"
#include "foundation/texts.h"

namespace Core::Utilities {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string Trim(const std::string& text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsSpace(text[first])) ++first;
  while (last > first && IsSpace(text[last - 1])) --last;
  return text.substr(first, last - first);
}

template <class I>
I ToIntegral(const std::string& token) {
  // The current culture decides how the number is written.
  std::optional<double> value = engine::Culture::Current().ParseNumber(Trim(token));
  // Parsed as a double, so "42" passes while "4.5" differs from its floor and throws. NaN is
  // unequal to itself and is rejected too.
  if (!value || *value != std::floor(*value) ||
      *value < static_cast<double>(std::numeric_limits<I>::min()) ||
      *value > static_cast<double>(std::numeric_limits<I>::max())) {
    throw std::invalid_argument("'" + token + "' is not an integer in range");
  }
  return static_cast<I>(*value);
}

}  // namespace

std::string LocalizedText::Localized() const {
  return Texts::GetLocalizedString(localizationToken_);
}

std::optional<LocalizedText> LocalizedText::FromText(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string trimmed = Trim(*text);
  // Text of nothing but white space gives no value, the same as missing text.
  if (trimmed.empty()) return std::nullopt;
  return LocalizedText(std::move(trimmed));
}

std::string LocalizedText::ToText(const LocalizedText* text) {
  if (!text) return {};
  // An empty token is returned as it is, without a lookup.
  if (text->localizationToken_.empty()) return text->localizationToken_;
  return text->Localized();
}

std::string LocalizedText::ToString() const {
  return "Localization Token:" + localizationToken_ + " -> " + Localized();
}

bool LocalizedText::ToBoolean() const {
  std::string t = Trim(localizationToken_);
  // Lowers ASCII letters only, so " True " reads as true whatever the locale.
  for (char& c : t) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (t == "true") return true;
  if (t == "false") return false;
  throw std::invalid_argument("'" + localizationToken_ + "' is not a boolean");
}

std::int32_t LocalizedText::ToInt32() const { return ToIntegral<std::int32_t>(localizationToken_); }

std::int64_t LocalizedText::ToInt64() const { return ToIntegral<std::int64_t>(localizationToken_); }

double LocalizedText::ToDouble() const {
  std::optional<double> value = engine::Culture::Current().ParseNumber(Trim(localizationToken_));
  if (!value) throw std::invalid_argument("'" + localizationToken_ + "' is not a number");
  return *value;
}

}  // namespace Core::Utilities
