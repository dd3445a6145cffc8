/*
 * Defines a requirement token that constructs its base with the text "scope_begin".
 */
#pragma once

#include "dialogs/requirement_token.h"

namespace Core::Dialogs {

class RequirementsScopeBeginToken : public RequirementToken {
 public:
  RequirementsScopeBeginToken() : RequirementToken("scope_begin") {}
};

}  // namespace Core::Dialogs
