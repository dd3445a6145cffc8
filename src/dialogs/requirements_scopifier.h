#pragma once

#include <memory>
#include <vector>

#include "dialogs/requirement_scope.h"
#include "dialogs/requirement_token.h"

namespace Core::Dialogs {

// Builds the scope tree of a token list: groups, equals terms, then operators joined left to
// right with no precedence between "&" and "|", then groups replaced by their content.
class RequirementsScopifier {
 public:
  // The root scope; it has no children when the tokens close more groups than they open, so such
  // a text is never met.
  std::shared_ptr<RequirementScope> GenerateScopes(
      const std::vector<std::shared_ptr<RequirementToken>>& tokens);

 private:
  std::shared_ptr<RequirementScope> ScopifyTokens();
  static void ResolveAndOr(RequirementScope& scope);
  static void RemoveNoScope(RequirementScope& scope);

  std::vector<std::shared_ptr<RequirementToken>> tokens_;
};

}  // namespace Core::Dialogs
