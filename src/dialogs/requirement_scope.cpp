/*
 * Numbers scopes as they are made and links each new child to its parent, which owns it and must
 * outlive it.
 */
#include "dialogs/requirement_scope.h"

namespace Core::Dialogs {

RequirementScope::RequirementScope() : RequirementToken("Scope"), Id(id++) {}

std::shared_ptr<RequirementScope> RequirementScope::AddChild(
    std::shared_ptr<RequirementToken> token) {
  auto child = std::make_shared<RequirementScope>();
  child->Parent = this;
  child->Token = std::move(token);
  Scopes.push_back(child);
  return child;
}

}  // namespace Core::Dialogs
