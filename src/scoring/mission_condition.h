#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Core {

// A named test that a condition leaf applies to its argument ("hastag:alarm" asks the validator
// named "hastag" about "alarm").
class Validator {
 public:
  explicit Validator(std::string name) : Name(std::move(name)) {}
  virtual ~Validator() = default;

  const std::string Name;
  virtual bool Validate(const std::string& argument) const = 0;
};

// "hastag": whether the learner carries the tag. False without a learner or with an empty tag,
// so a condition never holds by default.
class HasTagValidator : public Validator {
 public:
  HasTagValidator() : Validator("hastag") {}
  bool Validate(const std::string& argument) const override;
};

// One node of an objective line's condition tree. A node with content is a leaf
// ("validator:argument"); a node without content groups its children, which must all hold.
class Condition {
 public:
  Condition();
  explicit Condition(std::optional<std::string> content);
  virtual ~Condition() = default;

  std::vector<std::shared_ptr<Condition>> Conditions;
  std::vector<std::shared_ptr<Validator>> validators;
  Condition* Parent = nullptr;
  std::optional<std::string> Content;

  virtual bool IsTrue() const;
  void Add(std::shared_ptr<Condition> condition);
};

// True when every child holds (also with none).
class And : public Condition {
 public:
  And() : Condition(std::string("AND")) {}
  bool IsTrue() const override;
};

// True when at least one child holds.
class Or : public Condition {
 public:
  Or() : Condition(std::string("OR")) {}
  bool IsTrue() const override;
};

// How a conditional part of an objective line was introduced.
enum class ConditionalBranch { None, If, ElseIf, Else };

// The conditions of an objective line: a container whose Objectives hold one record per
// conditional part, in line order, each with its own condition tree (or none).
class ParsedObjective {
 public:
  std::shared_ptr<Core::Condition> Condition;
  std::vector<std::shared_ptr<ParsedObjective>> Objectives;
  ConditionalBranch Branch = ConditionalBranch::None;

  void Add(std::shared_ptr<ParsedObjective> sub) { Objectives.push_back(std::move(sub)); }
  void SetCondition(std::shared_ptr<Core::Condition> condition) {
    Condition = std::move(condition);
  }
  // Every node below the root, depth first, each before its children; empty without a tree.
  std::vector<Core::Condition*> GetAllConditions() const;
  // Whether the part's own condition holds; a part without one always holds.
  bool ConditionHolds() const;
};

}  // namespace Core
