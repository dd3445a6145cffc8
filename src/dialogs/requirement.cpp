/*
 * Builds the evaluable tree from a scope tree and evaluates its "or" nodes and function terms.
 * Factory walks the scopes from the top down, making a node for each operator and a leaf for each
 * equals scope, and puts NO_CONSTRAINT where a part has no meaning. Evaluation later runs from the
 * root to the leaves, which ask the manager for the function to call.
 */
#include "dialogs/requirement.h"

#include "dialogs/and_constriant.h"
#include "dialogs/function_constraint.h"
#include "dialogs/or_constriant.h"
#include "dialogs/requirement_scope.h"
#include "dialogs/requirements_function_token.h"
#include "dialogs/requirements_manager.h"

namespace Core::Dialogs {

const std::shared_ptr<Requirement> Requirement::NO_CONSTRAINT = std::make_shared<Requirement>();

bool Requirement::Evaluate() const {
  if (!Left || !Right) return false;
  return Left->Evaluate() || Right->Evaluate();
}

// The name is looked up at each evaluation, not when compiling, so a term can be compiled before
// its function is registered. The result is called unchecked, so GetFunction must return something
// callable for unknown names too.
bool FunctionConstraint::Evaluate() const {
  if (!Manager) return false;
  return Manager->GetFunction(FunctionName)(Argument);
}

std::shared_ptr<Requirement> Requirement::Factory(RequirementsManager* manager,
                                                  const RequirementScope* scope) {
  if (!scope || !scope->Token) return NO_CONSTRAINT;
  const auto& token = scope->Token;
  if (token == RequirementToken::OP_AND || token == RequirementToken::OP_OR) {
    if (scope->Scopes.size() < 2) return NO_CONSTRAINT;
    std::shared_ptr<Requirement> result;
    if (token == RequirementToken::OP_AND) {
      result = std::make_shared<AndConstriant>();
    } else {
      result = std::make_shared<OrConstriant>();
    }
    result->Manager = manager;
    result->Left = Factory(manager, scope->Scopes[0].get());
    // An unreadable side becomes NO_CONSTRAINT instead of voiding the whole node, so an "or" can
    // still be met through its other side.
    result->Right = Factory(manager, scope->Scopes[1].get());
    return result;
  }
  if (token == RequirementToken::OP_EQ) {
    // A term needs a name and an argument. Next to "(" or ")" (as in "=a" or "tag!=") the equals
    // sign would otherwise take the bracket as one of them, and "tag!=" would be met by everyone.
    const auto isText = [](const std::shared_ptr<RequirementToken>& t) {
      return dynamic_cast<const RequirementsFunctionToken*>(t.get()) != nullptr;
    };
    if (scope->Scopes.size() < 2 || !isText(scope->Scopes[0]->Token) ||
        !isText(scope->Scopes[1]->Token)) {
      return NO_CONSTRAINT;
    }
    auto function = std::make_shared<FunctionConstraint>();
    function->Manager = manager;
    // Negation and comparison are part of the name by now: "tag != Angry" arrives as function
    // "tagneq" with argument "angry".
    function->FunctionName = scope->Scopes[0]->Token->Description;
    function->Argument = scope->Scopes[1]->Token->Description;
    return function;
  }
  return NO_CONSTRAINT;
}

}  // namespace Core::Dialogs
