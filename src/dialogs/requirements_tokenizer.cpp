/*
 * Reads the text one character at a time, collecting names and arguments in `pending` until a
 * delimiter ends them. "mood=positive" becomes scope begin, "mood", "=", "positive", scope end.
 */
#include "dialogs/requirements_tokenizer.h"

#include <string>

namespace Core::Dialogs {

std::vector<std::shared_ptr<RequirementToken>> RequirementsTokenizer::Tokenize(
    std::string_view input) const {
  std::vector<std::shared_ptr<RequirementToken>> tokens;
  std::string pending;
  auto emit = [&](const std::shared_ptr<RequirementToken>& token) {
    // The collected text goes in before its delimiter to keep the order of the input; empty text
    // makes no token.
    if (!pending.empty()) tokens.push_back(RequirementToken::Function(pending));
    tokens.push_back(token);
    pending.clear();
  };
  auto step = [&](char c) {
    switch (c) {
      // Spaces vanish even inside a name: "a b" reads as "ab".
      case ' ':
        return;
      case '(':
        // Text directly before "(" has no meaning.
        pending.clear();
        tokens.push_back(RequirementToken::SCOPE_BEGIN);
        return;
      case ')':
        return emit(RequirementToken::SCOPE_END);
      case '=':
        return emit(RequirementToken::OP_EQ);
      case '|':
        return emit(RequirementToken::OP_OR);
      case '&':
        return emit(RequirementToken::OP_AND);
      default:
        pending.push_back(c);
    }
  };
  step('(');
  for (char c : input) step(c);
  step(')');
  return tokens;
}

}  // namespace Core::Dialogs
