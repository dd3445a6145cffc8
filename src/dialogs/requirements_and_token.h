/*
 * Describes the "and" operator, which parsing code recognizes through the shared OP_AND.
 */
#pragma once

#include "dialogs/requirement_token.h"

namespace Core::Dialogs {

class RequirementsAndToken : public RequirementToken {
 public:
  RequirementsAndToken() : RequirementToken("and") {}
};

}  // namespace Core::Dialogs
