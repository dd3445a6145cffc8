/*
 * Creates the shared structural tokens and the text tokens. Parsing code recognizes a structural
 * token by its pointer, so a second RequirementsAndToken would not count as OP_AND. The shared
 * ones are built during static initialization and must not be used by another file's static
 * initializers.
 */
#include "dialogs/requirement_token.h"

#include "dialogs/requirements_and_token.h"
#include "dialogs/requirements_equals_token.h"
#include "dialogs/requirements_function_token.h"
#include "dialogs/requirements_or_token.h"
#include "dialogs/requirements_scope_begin_token.h"
#include "dialogs/requirements_scope_end_token.h"

namespace Core::Dialogs {

const std::shared_ptr<RequirementToken> RequirementToken::SCOPE_BEGIN =
    std::make_shared<RequirementsScopeBeginToken>();
const std::shared_ptr<RequirementToken> RequirementToken::SCOPE_END =
    std::make_shared<RequirementsScopeEndToken>();
const std::shared_ptr<RequirementToken> RequirementToken::OP_EQ =
    std::make_shared<RequirementsEqualsToken>();
const std::shared_ptr<RequirementToken> RequirementToken::OP_OR =
    std::make_shared<RequirementsOrToken>();
const std::shared_ptr<RequirementToken> RequirementToken::OP_AND =
    std::make_shared<RequirementsAndToken>();

// Makes a new token per call, so two equal names are compared by Description, not by pointer.
std::shared_ptr<RequirementToken> RequirementToken::Function(std::string name) {
  return std::make_shared<RequirementsFunctionToken>(std::move(name));
}

}  // namespace Core::Dialogs
