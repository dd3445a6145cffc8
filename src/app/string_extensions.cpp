/*
 * Builds rich-text tags and does small text edits. B, I, S and the single-colour C look at the
 * shared switch first, then hand over to WrapWithTag or WrapWithTagParam, which join start tag,
 * text and end tag without asking the switch. The trims compare through Equal, and both
 * first-character conversions go through ConvertFirstChar. Case handling uses fixed code point
 * ranges, so the process locale has no influence.
 */
#include "app/string_extensions.h"

#include <re2/re2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace Core::Extension {
namespace {

// Bytes above 0x7F pass through, so a caseless comparison still needs an exact match on multi-byte
// UTF-8 characters.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool Equal(std::string_view a, std::string_view b, StringExtensions::Comparison comparison) {
  // std::equal below gets no end for b, so the sizes have to match before it runs.
  if (a.size() != b.size()) return false;
  if (comparison == StringExtensions::Comparison::Ordinal) return a == b;
  return std::equal(a.begin(), a.end(), b.begin(),
                    [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// Changes the case of the first code point of UTF-8 text; ASCII and the Latin-1 letters (the
// Norwegian and Western European ones) are covered, anything else is kept as it is.
std::string ConvertFirstChar(std::string_view source, bool toUpper) {
  if (source.empty()) throw std::invalid_argument("source");
  std::string result(source);
  // Where char is signed, 0xC3 would be negative and pass the ASCII test below; the unsigned cast
  // prevents that.
  auto lead = static_cast<unsigned char>(result[0]);
  if (lead < 0x80) {
    char c = result[0];
    if (toUpper && c >= 'a' && c <= 'z') result[0] = static_cast<char>(c - 'a' + 'A');
    if (!toUpper) result[0] = AsciiLower(c);
    return result;
  }
  // Two-byte sequences C3 80..C3 BF hold U+00C0..U+00FF.
  if (lead != 0xC3 || result.size() < 2) return result;
  auto trail = static_cast<unsigned char>(result[1]);
  // The low six bits of the trail byte are the offset from U+00C0. For C3 B8 that is 0x38, giving
  // U+00F8; upper case makes it U+00D8, written back as 0x80 | 0x18 = 0x98.
  unsigned codePoint = 0xC0u + (trail & 0x3Fu);
  // Capital and small letters lie 0x20 apart here. U+00F7 is the division sign and would turn into
  // U+00D7, the multiplication sign. U+00DF and U+00FF stay outside the range because their
  // capitals are not in this block.
  if (toUpper && codePoint >= 0xE0 && codePoint <= 0xFE && codePoint != 0xF7) codePoint -= 0x20;
  if (!toUpper && codePoint >= 0xC0 && codePoint <= 0xDE && codePoint != 0xD7) codePoint += 0x20;
  // Both cases share the lead byte C3, so only the trail byte changes and the length stays the
  // same.
  result[1] = static_cast<char>(0x80u | (codePoint - 0xC0u));
  return result;
}

}  // namespace

std::string StringExtensions::B(std::string str) {
  if (!s_isFormattingEnabled) return str;
  return WrapWithTag(str, "b");
}

std::string StringExtensions::I(std::string str) {
  if (!s_isFormattingEnabled) return str;
  return WrapWithTag(str, "i");
}

std::string StringExtensions::C(std::string str, const engine::Color& color) {
  if (!s_isFormattingEnabled) return str;
  // The value goes in without quotes, so red gives <color=#FF0000>.
  return WrapWithTagParam(str, "color", "#" + ColorToHexString(color), false);
}

std::string StringExtensions::C(std::string str, const engine::Color& colorA,
                                const engine::Color& colorB) {
  // Halfway between the two colours: black and white give 7F7F7F.
  return C(std::move(str), colorA, colorB, 0.5f);
}

std::string StringExtensions::C(std::string str, const engine::Color& colorA,
                                const engine::Color& colorB, float colorLerp) {
  // No check of the switch is needed here, since the single-colour overload makes it.
  return C(std::move(str), engine::Color::Lerp(colorA, colorB, colorLerp));
}

std::string StringExtensions::S(std::string str, int size) {
  if (!s_isFormattingEnabled) return str;
  return WrapWithTagParam(str, "size", std::to_string(size), false);
}

std::string StringExtensions::WrapWithTag(std::string_view str, std::string_view tagName) {
  return StartTag(tagName) + std::string(str) + EndTag(tagName);
}

std::string StringExtensions::StartTag(std::string_view tagName) {
  return "<" + std::string(tagName) + ">";
}

std::string StringExtensions::EndTag(std::string_view tagName) {
  return "</" + std::string(tagName) + ">";
}

std::string StringExtensions::WrapWithTagParam(std::string_view str, std::string_view tagName,
                                               std::string_view param, bool useQuotes) {
  // The parameter appears in the start tag only: "size" with "3" gives <size=3>x</size>.
  return StartTagParam(tagName, param, useQuotes) + std::string(str) + EndTag(tagName);
}

std::string StringExtensions::StartTagParam(std::string_view tagName, std::string_view param,
                                            bool useQuotes) {
  std::string quote = useQuotes ? "\"" : "";
  return "<" + std::string(tagName) + "=" + quote + std::string(param) + quote + ">";
}

std::string StringExtensions::ColorToHexString(const engine::Color& color) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (float component : {color.r, color.g, color.b}) {
    // The value lies in 0..255, so both halves are valid indexes into kDigits: 127 splits into 7
    // and 15, "7F".
    int value = ColorFloatComponentToInt(component);
    hex += kDigits[value >> 4];
    hex += kDigits[value & 0xF];
  }
  return hex;
}

int StringExtensions::ColorFloatComponentToInt(float component) {
  // NaN would survive the clamp and make the conversion undefined.
  if (std::isnan(component)) return 0;
  return static_cast<int>(std::clamp(component, 0.0f, 1.0f) * 255.0f);
}

std::string StringExtensions::OptionalSurround(std::string_view str, bool use, std::string_view tag,
                                               std::string_view tagEnd) {
  if (!use) return std::string(str);
  return std::string(tag) + std::string(str) + std::string(tagEnd.empty() ? tag : tagEnd);
}

std::string StringExtensions::TrimPrefix(std::string_view input, std::string_view prefixToRemove,
                                         Comparison comparison) {
  // A single copy is removed at most: "abab" without "ab" is "ab".
  if (input.empty() || prefixToRemove.empty() || input.size() < prefixToRemove.size() ||
      !Equal(input.substr(0, prefixToRemove.size()), prefixToRemove, comparison)) {
    return std::string(input);
  }
  return std::string(input.substr(prefixToRemove.size()));
}

std::string StringExtensions::TrimSuffix(std::string_view input, std::string_view suffixToRemove,
                                         Comparison comparison) {
  // The size test must come before the subtraction, which would wrap around for a suffix longer
  // than the input and make substr throw.
  if (input.empty() || suffixToRemove.empty() || input.size() < suffixToRemove.size() ||
      !Equal(input.substr(input.size() - suffixToRemove.size()), suffixToRemove, comparison)) {
    return std::string(input);
  }
  return std::string(input.substr(0, input.size() - suffixToRemove.size()));
}

std::string StringExtensions::TrimBoundaries(std::string_view input,
                                             std::string_view boundaryToRemove,
                                             std::string_view optionalSuffixToRemove,
                                             Comparison comparison) {
  if (input.empty() || (boundaryToRemove.empty() && optionalSuffixToRemove.empty())) {
    return std::string(input);
  }
  // The suffix is looked for in what the prefix step left, so a lone "*" is not counted twice. The
  // two ends are independent: "*x" loses its front although nothing matches behind.
  std::string trimmed = TrimPrefix(input, boundaryToRemove, comparison);
  return TrimSuffix(trimmed,
                    optionalSuffixToRemove.empty() ? boundaryToRemove : optionalSuffixToRemove,
                    comparison);
}

std::string StringExtensions::FirstCharToUpper(std::string_view source) {
  return ConvertFirstChar(source, true);
}

std::string StringExtensions::FirstCharToLower(std::string_view source) {
  return ConvertFirstChar(source, false);
}

std::string StringExtensions::SplitCamelCase(std::string_view str) {
  // Finds the last capital of a run when a small letter follows: in "HTMLParser" it matches "LPa"
  // and makes it "L Pa". Both patterns are compiled once, on first use.
  static const RE2 kUpperRun(R"((\P{Ll})(\P{Ll}\p{Ll}))");
  // \P{Ll} is anything but a small letter, digits included, so "level2" becomes "level 2".
  static const RE2 kLowerUpper(R"((\p{Ll})(\P{Ll}))");
  std::string result(str);
  // This pass has to run first. The other way round, "camelCase" would become "camel Case", and
  // then " Ca" would match the run pattern and gain a second blank.
  RE2::GlobalReplace(&result, kUpperRun, R"(\1 \2)");
  RE2::GlobalReplace(&result, kLowerUpper, R"(\1 \2)");
  return result;
}

}  // namespace Core::Extension
