#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dialogs/requirement_token.h"

namespace Core::Dialogs {

// A node of the scope tree built from a token list: the root and parenthesized groups have no
// token; an equals scope holds the name and argument; an operator scope its two operands.
class RequirementScope : public RequirementToken {
 public:
  RequirementScope();

  std::int32_t Id;
  // Not owning: the parent owns this scope.
  RequirementScope* Parent = nullptr;
  std::vector<std::shared_ptr<RequirementScope>> Scopes;
  std::shared_ptr<RequirementToken> Token;

  std::shared_ptr<RequirementScope> AddChild(std::shared_ptr<RequirementToken> token);

 private:
  // Counts every scope ever made; never reset.
  static inline std::int32_t id = 0;
};

}  // namespace Core::Dialogs
