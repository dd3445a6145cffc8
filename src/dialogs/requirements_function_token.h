#pragma once

#include <string>

#include "dialogs/requirement_token.h"

namespace Core::Dialogs {

// A function name or an argument.
class RequirementsFunctionToken : public RequirementToken {
 public:
  using RequirementToken::RequirementToken;
};

}  // namespace Core::Dialogs
