#include "game/shell/dovek_score_category.h"

#include <algorithm>
#include <string_view>

#include "app/string_extensions.h"

namespace Tolvan::Pilot {

namespace {

using Core::Extension::StringExtensions;

// The byte length of the UTF-8 sequence led by `lead`; a stray byte counts alone.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Every code point in the one case, through the same conversion as a first letter.
std::string ConvertEach(std::string_view text, bool toUpper) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length =
        std::min(SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
    const std::string_view point = text.substr(i, length);
    out += toUpper ? StringExtensions::FirstCharToUpper(point)
                   : StringExtensions::FirstCharToLower(point);
    i += length;
  }
  return out;
}

}  // namespace

std::string DovekScoreCategory::GetFormattedDisplayName(ScoreCasingType casing) const {
  switch (casing) {
    case ScoreCasingType::UpperCase:
      return ConvertEach(displayName, true);
    case ScoreCasingType::LowerCase:
      return ConvertEach(displayName, false);
    case ScoreCasingType::CapitalizeFirst: {
      if (displayName.empty()) return {};
      const std::size_t first =
          std::min(SequenceLength(static_cast<unsigned char>(displayName[0])), displayName.size());
      return StringExtensions::FirstCharToUpper(std::string_view(displayName).substr(0, first)) +
             ConvertEach(std::string_view(displayName).substr(first), false);
    }
  }
  return displayName;
}

}  // namespace Tolvan::Pilot
