#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "engine/core/math_types.h"

namespace Core::Extension {

// Rich-text decoration (bold, italic, size, colour tags) and small string operations. The tag
// operations obey one process-wide switch that is off at start, so text stays plain unless a
// caller asks for decoration through FormatInBuilds.
class StringExtensions {
 public:
  enum class Comparison { Ordinal, OrdinalIgnoreCase };

  static bool IsFormattingEnabled() { return s_isFormattingEnabled; }

  // Each returns `str` unchanged while the switch is off.
  static std::string B(std::string str);
  static std::string I(std::string str);
  static std::string C(std::string str, const engine::Color& color);
  static std::string C(std::string str, const engine::Color& colorA, const engine::Color& colorB);
  // The colour interpolated from colorA to colorB by colorLerp clamped to 0..1.
  static std::string C(std::string str, const engine::Color& colorA, const engine::Color& colorB,
                       float colorLerp);
  static std::string S(std::string str, int size);

  // These wrap whatever the switch says.
  static std::string WrapWithTag(std::string_view str, std::string_view tagName);
  static std::string StartTag(std::string_view tagName);
  static std::string EndTag(std::string_view tagName);
  static std::string WrapWithTagParam(std::string_view str, std::string_view tagName,
                                      std::string_view param, bool useQuotes);
  static std::string StartTagParam(std::string_view tagName, std::string_view param,
                                   bool useQuotes);

  // RRGGBB in upper-case hex; alpha is ignored.
  static std::string ColorToHexString(const engine::Color& color);
  // The component clamped to 0..1, times 255, truncated toward zero (NaN counts as 0).
  static int ColorFloatComponentToInt(float component);

  // tag + str + (tagEnd, or tag again when tagEnd is empty) when `use`; else str.
  static std::string OptionalSurround(std::string_view str, bool use, std::string_view tag,
                                      std::string_view tagEnd = {});

  static std::string TrimPrefix(std::string_view input, std::string_view prefixToRemove,
                                Comparison comparison = Comparison::Ordinal);
  static std::string TrimSuffix(std::string_view input, std::string_view suffixToRemove,
                                Comparison comparison = Comparison::Ordinal);
  // Removes the boundary in front and the suffix (or the boundary again when it is empty) behind.
  static std::string TrimBoundaries(std::string_view input, std::string_view boundaryToRemove,
                                    std::string_view optionalSuffixToRemove = {},
                                    Comparison comparison = Comparison::Ordinal);

  // Convert the first character (ASCII and Latin-1 letters); throw std::invalid_argument naming
  // "source" for an empty text.
  static std::string FirstCharToUpper(std::string_view source);
  static std::string FirstCharToLower(std::string_view source);

  // HTMLParser -> HTML Parser, camelCase -> camel Case.
  static std::string SplitCamelCase(std::string_view str);

  // Runs formattingFunction(s) with the switch on, and switches it off afterwards, also when the
  // function throws.
  template <class Function>
  static std::string FormatInBuilds(std::string s, Function&& formattingFunction) {
    struct SwitchOn {
      SwitchOn() { s_isFormattingEnabled = true; }
      ~SwitchOn() { s_isFormattingEnabled = false; }
      SwitchOn(const SwitchOn&) = delete;
      SwitchOn& operator=(const SwitchOn&) = delete;
    } on;
    return std::forward<Function>(formattingFunction)(std::move(s));
  }
  template <class Function>
  static std::string F(std::string s, Function&& formattingFunction) {
    return FormatInBuilds(std::move(s), std::forward<Function>(formattingFunction));
  }

 private:
  static inline bool s_isFormattingEnabled = false;
};

}  // namespace Core::Extension
