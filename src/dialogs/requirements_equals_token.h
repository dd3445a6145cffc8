/*
 * Defines a requirement token that hands its base the text "eq".
 */
#pragma once

#include "dialogs/requirement_token.h"

namespace Core::Dialogs {

class RequirementsEqualsToken : public RequirementToken {
 public:
  RequirementsEqualsToken() : RequirementToken("eq") {}
};

}  // namespace Core::Dialogs
