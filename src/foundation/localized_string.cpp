/*
 * Picks the first element in the current language, else the first of all; with no current language
 * set, nothing matches.
 */
#include "foundation/localized_string.h"

#include "foundation/texts.h"

namespace Core::Localization {

std::string LocalizedString::Value() const {
  if (!Elements || Elements->empty()) return {};
  const std::optional<std::string>& current = Utilities::Texts::Instance().CurrentLanguage();
  for (const LocalizedStringElement& element : *Elements) {
    if (current && element.Language == *current) return element.Value;
  }
  return Elements->front().Value;
}

}  // namespace Core::Localization
