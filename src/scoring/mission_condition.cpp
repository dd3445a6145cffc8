/*
 * Evaluates the condition trees of objective lines. A check starts at a part's root and recurses
 * through the children, and a leaf looks up the validator it names among its own and passes on the
 * argument. An unknown validator name counts as not holding, whereas a part without a tree holds.
 */
#include "scoring/mission_condition.h"

#include <algorithm>
#include <functional>

#include "player/player.h"

namespace Core {

bool HasTagValidator::Validate(const std::string& argument) const {
  if (argument.empty()) return false;
  const Player* learner = Player::Instance();
  return learner && learner->HasTag(argument);
}

Condition::Condition() : Condition(std::nullopt) {}

Condition::Condition(std::optional<std::string> content) : Content(std::move(content)) {
  validators.push_back(std::make_shared<HasTagValidator>());
}

void Condition::Add(std::shared_ptr<Condition> condition) {
  // Parent is a plain back pointer, valid only while this node stays alive at its address; the
  // argument must not be null.
  condition->Parent = this;
  Conditions.push_back(std::move(condition));
}

bool Condition::IsTrue() const {
  if (!Content) {
    // A group: all of its children must hold, and an empty group holds nothing.
    return !Conditions.empty() && std::all_of(Conditions.begin(), Conditions.end(),
                                              [](const auto& child) { return child->IsTrue(); });
  }
  // Only the first colon splits: "hastag:a:b" asks "hastag" about "a:b". Without a colon the whole
  // text is the name and the argument is empty.
  const auto colon = Content->find(':');
  const std::string name = Content->substr(0, colon);
  const std::string argument =
      colon == std::string::npos ? std::string() : Content->substr(colon + 1);
  for (const auto& validator : validators) {
    if (validator->Name == name) return validator->Validate(argument);
  }
  return false;
}

bool And::IsTrue() const {
  return std::all_of(Conditions.begin(), Conditions.end(),
                     [](const auto& child) { return child->IsTrue(); });
}

bool Or::IsTrue() const {
  return std::any_of(Conditions.begin(), Conditions.end(),
                     [](const auto& child) { return child->IsTrue(); });
}

std::vector<Core::Condition*> ParsedObjective::GetAllConditions() const {
  std::vector<Core::Condition*> all;
  if (!Condition) return all;
  std::function<void(const Core::Condition&)> walk = [&](const Core::Condition& node) {
    for (const auto& child : node.Conditions) {
      // A node shared by two parents is listed once, and the check also ends the walk should the
      // nodes form a cycle.
      if (std::find(all.begin(), all.end(), child.get()) != all.end()) continue;
      all.push_back(child.get());
      walk(*child);
    }
  };
  walk(*Condition);
  return all;
}

bool ParsedObjective::ConditionHolds() const { return !Condition || Condition->IsTrue(); }

}  // namespace Core
