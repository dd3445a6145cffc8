#pragma once

#include <string>

#include "dialogs/requirement.h"

namespace Core::Dialogs {

// One term "name=argument": the manager's function of that name applied to the argument.
class FunctionConstraint : public Requirement {
 public:
  std::string FunctionName;
  std::string Argument;

  bool Evaluate() const override;
};

}  // namespace Core::Dialogs
