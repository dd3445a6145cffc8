#pragma once

#include <memory>

namespace Core::Dialogs {

class RequirementsManager;
class RequirementScope;

// A node of a compiled requirement expression. The base form is an "or" of its two sides and is
// false when a side is missing, so NO_CONSTRAINT (no sides) is never met.
class Requirement {
 public:
  virtual ~Requirement() = default;

  std::shared_ptr<Requirement> Left;
  std::shared_ptr<Requirement> Right;
  // Not owning: an expression is compiled and evaluated while its manager is in hand.
  RequirementsManager* Manager = nullptr;

  virtual bool Evaluate() const;

  static const std::shared_ptr<Requirement> NO_CONSTRAINT;
  static std::shared_ptr<Requirement> Factory(RequirementsManager* manager,
                                              const RequirementScope* scope);
};

}  // namespace Core::Dialogs
