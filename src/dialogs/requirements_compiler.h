#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "dialogs/requirement.h"

namespace Core::Dialogs {

class RequirementsManager;

// Turns a requirement text into a tree of constraints bound to a manager.
//
// A text that cannot be read (no "=" in a term, an operator without operands, an empty group,
// more ")" than "(", nesting beyond the scopifier's bounds) compiles to a tree that is never met,
// wholly or in part. Its node would then silently never be offered, so the compiler says so at
// error level, naming the text and, when the caller gives it, what the text belongs to (`owner`,
// for example "dialog 9_MorningMeeting, node D9N3").
class RequirementsCompiler {
 public:
  std::shared_ptr<Requirement> Compile(RequirementsManager* manager, std::string_view input,
                                       std::string_view owner = {}) const;
  // True when some part of the tree can never be met whatever the context: the text had a part
  // that means nothing.
  static bool HasUnreadablePart(const Requirement& requirement);
  // Spaces removed; "!=", ">" and "<" become "neq=", "gt=" and "lt="; then lower case, so names
  // and arguments are always compared in lower case.
  static std::string Normalize(std::string_view input);
};

}  // namespace Core::Dialogs
