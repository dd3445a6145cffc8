/*
 * Turns a flat token list into a scope tree in three passes over shared nodes: nest, join
 * operators, flatten groups. Delimiters and operators are recognised by pointer identity with the
 * shared RequirementToken objects, so a separately built token of the same kind would not match.
 */
#include "dialogs/requirements_scopifier.h"

namespace Core::Dialogs {
namespace {

bool IsOperator(const std::shared_ptr<RequirementToken>& token) {
  return token == RequirementToken::OP_AND || token == RequirementToken::OP_OR;
}

}  // namespace

std::shared_ptr<RequirementScope> RequirementsScopifier::GenerateScopes(
    const std::vector<std::shared_ptr<RequirementToken>>& tokens) {
  tokens_ = tokens;
  limit_ = Limit::None;
  auto root = ScopifyTokens();
  // Joining must come before flattening: in "a=1|(b=2&c=3)" the brackets would otherwise be gone
  // before "&" found its operands.
  ResolveAndOr(*root);
  RemoveNoScope(*root);
  tokens_.clear();
  return root;
}

std::shared_ptr<RequirementScope> RequirementsScopifier::ScopifyTokens() {
  auto root = std::make_shared<RequirementScope>();
  RequirementScope* current = root.get();
  int depth = 0;
  int operators = 0;
  const auto refuse = [&root, this](Limit limit) {
    limit_ = limit;
    root->Scopes.clear();
    return root;
  };
  for (std::size_t i = 0; i < tokens_.size(); ++i) {
    const auto& token = tokens_[i];
    if (token == RequirementToken::SCOPE_BEGIN) {
      if (++depth > kMaxGroupDepth) return refuse(Limit::GroupDepth);
      current = current->AddChild(nullptr).get();
    } else if (token == RequirementToken::SCOPE_END) {
      if (!current->Parent) {
        // More ")" than "(": the text means nothing.
        root->Scopes.clear();
        return root;
      }
      --depth;
      current = current->Parent;
    } else if (token == RequirementToken::OP_EQ) {
      // The operands come from the neighbouring tokens, not from the tree; a name or argument gets
      // no scope without an "=" beside it.
      auto equals = current->AddChild(token);
      if (i > 0) equals->AddChild(tokens_[i - 1]);
      if (i + 1 < tokens_.size()) equals->AddChild(tokens_[i + 1]);
    } else if (IsOperator(token)) {
      if (++operators > kMaxOperators) return refuse(Limit::Operators);
      current->AddChild(token);
    }
  }
  return root;
}

// For a|b&c, "|" takes a and b, leaving [|, &, c]; "&" then takes that "|" and c, which gives
// (a|b)&c.
void RequirementsScopifier::ResolveAndOr(RequirementScope& scope) {
  auto& children = scope.Scopes;
  for (std::size_t k = 0; k < children.size(); ++k) {
    auto& child = children[k];
    if (!IsOperator(child->Token) || !child->Scopes.empty()) continue;
    if (k == 0 || k + 1 >= children.size()) continue;
    auto left = children[k - 1];
    auto right = children[k + 1];
    left->Parent = child.get();
    right->Parent = child.get();
    child->Scopes = {left, right};
    // The right operand goes first so that the left one's index still holds. After these erasures
    // `child` refers to another element and must not be used.
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(k) + 1);
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(k) - 1);
    // The operator now sits at k - 1; the scan goes on with the child after it.
    --k;
  }
  for (auto& child : children) ResolveAndOr(*child);
}

void RequirementsScopifier::RemoveNoScope(RequirementScope& scope) {
  std::vector<std::shared_ptr<RequirementScope>> flattened;
  for (auto& child : scope.Scopes) {
    // Children are flattened first, so the content of nested groups climbs through all their
    // levels.
    RemoveNoScope(*child);
    if (child->Token) {
      flattened.push_back(child);
      continue;
    }
    for (auto& grandchild : child->Scopes) {
      grandchild->Parent = &scope;
      flattened.push_back(grandchild);
    }
  }
  scope.Scopes = std::move(flattened);
}

}  // namespace Core::Dialogs
