#include "dialogs/requirements_compiler.h"

#include "dialogs/requirements_scopifier.h"
#include "dialogs/requirements_tokenizer.h"
#include "dialogs/text_case.h"

namespace Core::Dialogs {

std::string RequirementsCompiler::Normalize(std::string_view input) {
  std::string result;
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

std::shared_ptr<Requirement> RequirementsCompiler::Compile(RequirementsManager* manager,
                                                           std::string_view input) const {
  const auto tokens = RequirementsTokenizer().Tokenize(Normalize(input));
  const auto root = RequirementsScopifier().GenerateScopes(tokens);
  if (root->Scopes.empty()) return Requirement::NO_CONSTRAINT;
  return Requirement::Factory(manager, root->Scopes.front().get());
}

}  // namespace Core::Dialogs
