/*
 * Builds the text of a score change; a null score leaves the name empty, giving ": -2", and a zero
 * value gets no colour.
 */
#include "scoring/score_modificator.h"

#include "app/c.h"
#include "app/string_extensions.h"

namespace Core {

std::string ScoreModificator::ToString() const {
  std::string number = std::to_string(value_);
  if (value_ > 0) number = Extension::StringExtensions::C(number, Extension::C::ForestGreen);
  if (value_ < 0) number = Extension::StringExtensions::C(number, Extension::C::OrangeRed);
  return (score_ ? score_->ToString() : std::string()) + ": " + number;
}

}  // namespace Core
