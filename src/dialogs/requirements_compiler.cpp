/*
 * Compiles a requirement text in stages: normalize, tokenize, build scopes, then turn the first
 * top-level scope into constraints. The scopifier's limits are checked before the tree is built,
 * since that step recurses. Problems are logged with the original text, and the caller gets a tree
 * in either case, never null.
 */
#include "dialogs/requirements_compiler.h"

#include <vector>

#include "dialogs/function_constraint.h"
#include "dialogs/requirements_scopifier.h"
#include "dialogs/requirements_tokenizer.h"
#include "dialogs/text_case.h"
#include "engine/core/debug.h"

namespace Core::Dialogs {
namespace {

// Long enough for any authored text; a hostile one of megabytes is not copied into the log whole.
constexpr std::size_t kQuotedLength = 160;

std::string Quoted(std::string_view input) {
  if (input.size() <= kQuotedLength) return "\"" + std::string(input) + "\"";
  return "\"" + std::string(input.substr(0, kQuotedLength)) + "...\" (" +
         std::to_string(input.size()) + " characters)";
}

// For "=a" owned by "dialog 9" the line reads: Requirement "=a" of dialog 9 cannot be read; it is
// never met.
void ReportUnreadable(std::string_view input, std::string_view owner, std::string_view problem) {
  std::string line = "Requirement " + Quoted(input);
  if (!owner.empty()) line += " of " + std::string(owner);
  line += " " + std::string(problem) + "; it is never met";
  engine::Debug::LogError(line);
}

}  // namespace

std::string RequirementsCompiler::Normalize(std::string_view input) {
  std::string result;
  // Each rewritten operator adds two characters, so the extra 8 cover four of them without
  // reallocating.
  result.reserve(input.size() + 8);
  for (std::size_t i = 0; i < input.size(); ++i) {
    const char c = input[i];
    if (c == ' ') continue;
    if (c == '!' && i + 1 < input.size() && input[i + 1] == '=') {
      result += "neq=";
      ++i;
    } else if (c == '>') {
      result += "gt=";
    } else if (c == '<') {
      result += "lt=";
    } else {
      result.push_back(ToLowerInvariant(c));
    }
  }
  return result;
}

bool RequirementsCompiler::HasUnreadablePart(const Requirement& requirement) {
  // Iterative: the tree's depth is bounded, but the walk need not rely on it.
  std::vector<const Requirement*> pending{&requirement};
  while (!pending.empty()) {
    const Requirement* node = pending.back();
    pending.pop_back();
    if (!node || node == Requirement::NO_CONSTRAINT.get()) return true;
    // A function term has no sides; walking on would push two nulls and report each valid term as
    // unreadable.
    if (dynamic_cast<const FunctionConstraint*>(node)) continue;
    pending.push_back(node->Left.get());
    pending.push_back(node->Right.get());
  }
  return false;
}

std::shared_ptr<Requirement> RequirementsCompiler::Compile(RequirementsManager* manager,
                                                           std::string_view input,
                                                           std::string_view owner) const {
  const auto tokens = RequirementsTokenizer().Tokenize(Normalize(input));
  RequirementsScopifier scopifier;
  const auto root = scopifier.GenerateScopes(tokens);
  // This must come before the root is used: Factory recurses per level, and a text over the bounds
  // could exhaust the stack.
  switch (scopifier.LimitExceeded()) {
    case RequirementsScopifier::Limit::GroupDepth:
      ReportUnreadable(input, owner,
                       "nests groups deeper than " +
                           std::to_string(RequirementsScopifier::kMaxGroupDepth) + " levels");
      return Requirement::NO_CONSTRAINT;
    case RequirementsScopifier::Limit::Operators:
      ReportUnreadable(
          input, owner,
          "joins more than " + std::to_string(RequirementsScopifier::kMaxOperators) + " terms");
      return Requirement::NO_CONSTRAINT;
    case RequirementsScopifier::Limit::None:
      break;
  }
  // Only the first top-level scope counts; items that no operator joined to it are ignored.
  std::shared_ptr<Requirement> compiled =
      root->Scopes.empty() ? Requirement::NO_CONSTRAINT
                           : Requirement::Factory(manager, root->Scopes.front().get());
  // An empty text is the caller's "no requirement", not a mistake.
  if (!input.empty() && HasUnreadablePart(*compiled)) {
    // The emptiness test is on the raw text, so "   " is reported although it normalizes to
    // nothing. The tree is returned even so, because its readable parts may still be met.
    ReportUnreadable(input, owner, "cannot be read");
  }
  return compiled;
}

}  // namespace Core::Dialogs
