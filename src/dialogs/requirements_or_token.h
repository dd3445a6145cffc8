/*
 * Defines a requirement token that passes "or" to its base.
 */
#pragma once

#include "dialogs/requirement_token.h"

namespace Core::Dialogs {

class RequirementsOrToken : public RequirementToken {
 public:
  RequirementsOrToken() : RequirementToken("or") {}
};

}  // namespace Core::Dialogs
