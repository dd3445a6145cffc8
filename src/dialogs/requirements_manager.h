#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "dialogs/requirement.h"
#include "engine/core/object.h"

namespace Core {
class Character;
class Model;
namespace Dialogs::Models {
class Dialog;
}
}  // namespace Core

namespace Core::Dialogs {

// The registry of requirement functions and the context they read: the NPC and the player of
// the step being filtered. Callers set the context, evaluate, then Clear().
//
// Tag terms compare without regard to case: the expression is lower-cased when compiled, so an
// exact comparison could never match a tag authored with capitals.
class RequirementsManager {
 public:
  using Function = std::function<bool(const std::string&)>;

  RequirementsManager();

  std::shared_ptr<Models::Dialog> CurrentDialog;
  engine::Ref<Core::Character> CurrentNPC;
  // The player record (a person like any other; only its tags are read).
  engine::Ref<Core::Model> CurrentPlayer;

  // `owner` names what the text belongs to in the error line of a text that cannot be read.
  std::shared_ptr<Requirement> Compile(std::string_view input, std::string_view owner = {});
  void AddFunction(const std::string& functionName, Function func);
  // For an unknown name, a function that warns and is false.
  Function GetFunction(const std::string& functionName) const;
  void Clear();
  bool MeetsMood(const std::string& val) const;

 private:
  bool NpcHasTag(const std::string& tag) const;
  bool PlayerHasTag(const std::string& tag) const;
  // Compares the current NPC's relation with the argument; false without NPC, relation or number.
  bool Relation(const std::string& argument, bool greater) const;

  std::map<std::string, Function, std::less<>> functions_;
};

}  // namespace Core::Dialogs
