#pragma once

#include <memory>
#include <string>

namespace Core::Dialogs {

// One token of a requirement text. The structural tokens are shared static instances compared by
// identity; function tokens carry a name or an argument as their description.
class RequirementToken {
 public:
  explicit RequirementToken(std::string description) : Description(std::move(description)) {}
  virtual ~RequirementToken() = default;

  std::string Description;

  static const std::shared_ptr<RequirementToken> SCOPE_BEGIN;
  static const std::shared_ptr<RequirementToken> SCOPE_END;
  static const std::shared_ptr<RequirementToken> OP_EQ;
  static const std::shared_ptr<RequirementToken> OP_OR;
  static const std::shared_ptr<RequirementToken> OP_AND;

  static std::shared_ptr<RequirementToken> Function(std::string name);
};

}  // namespace Core::Dialogs
