#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "dialogs/requirement.h"

namespace Core::Dialogs {

class RequirementsManager;

// Turns a requirement text into a tree of constraints bound to a manager.
class RequirementsCompiler {
 public:
  std::shared_ptr<Requirement> Compile(RequirementsManager* manager, std::string_view input) const;
  // Spaces removed; "!=", ">" and "<" become "neq=", "gt=" and "lt="; then lower case, so names
  // and arguments are always compared in lower case.
  static std::string Normalize(std::string_view input);
};

}  // namespace Core::Dialogs
