/*
 * Defines a requirement token that constructs its base with "scope_end".
 */
#pragma once

#include "dialogs/requirement_token.h"

namespace Core::Dialogs {

class RequirementsScopeEndToken : public RequirementToken {
 public:
  RequirementsScopeEndToken() : RequirementToken("scope_end") {}
};

}  // namespace Core::Dialogs
