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
  // Bounds on what a token list may build. Each group and each joined term is one more level of
  // the trees that the later stages walk recursively, so a downloaded text of thousands of "("
  // would otherwise overflow the stack. Texts as authored nest a few levels and join a few terms.
  static constexpr int kMaxGroupDepth = 64;  // the tokenizer's enclosing group included
  static constexpr int kMaxOperators = 1024;

  enum class Limit { None, GroupDepth, Operators };

  // The root scope; it has no children when the tokens close more groups than they open, or
  // exceed a bound (see LimitExceeded), so such a text is never met.
  std::shared_ptr<RequirementScope> GenerateScopes(
      const std::vector<std::shared_ptr<RequirementToken>>& tokens);
  // The bound the last GenerateScopes stopped at.
  Limit LimitExceeded() const { return limit_; }

 private:
  std::shared_ptr<RequirementScope> ScopifyTokens();
  static void ResolveAndOr(RequirementScope& scope);
  static void RemoveNoScope(RequirementScope& scope);

  std::vector<std::shared_ptr<RequirementToken>> tokens_;
  Limit limit_ = Limit::None;
};

}  // namespace Core::Dialogs
