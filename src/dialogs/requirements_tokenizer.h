#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "dialogs/requirement_token.h"

namespace Core::Dialogs {

// Splits a normalized requirement text into tokens. The text is wrapped in one more pair of
// parentheses first, so every name and argument is closed by some delimiter.
class RequirementsTokenizer {
 public:
  std::vector<std::shared_ptr<RequirementToken>> Tokenize(std::string_view input) const;
};

}  // namespace Core::Dialogs
