/*
 * Registers the named yes-or-no functions of requirement texts and answers them from the current
 * NPC, the current player and the tag tracker. The constructor fills the map, Compile hands this
 * manager to a RequirementsCompiler, and GetFunction looks a name up. The context is read when a
 * function runs, not when it is registered. Terms about an NPC or a player are false without one,
 * negated terms included.
 */
#include "dialogs/requirements_manager.h"

#include <algorithm>
#include <charconv>

#include "characters/character.h"
#include "characters/mindsets.h"
#include "dialogs/models/dialog.h"
#include "dialogs/requirements_compiler.h"
#include "dialogs/text_case.h"
#include "engine/core/debug.h"
#include "game/shell/tolvan_score_and_tag_tracker.h"

namespace Core::Dialogs {
namespace {

// An empty tag list gives false, so the negated tag terms hold for a person without tags.
bool ContainsIgnoreCase(const std::vector<std::string>& tags, const std::string& tag) {
  return std::any_of(tags.begin(), tags.end(), [&](const std::string& candidate) {
    return EqualsIgnoreCase(candidate, tag);
  });
}

}  // namespace

// Several lambdas capture `this`, so the functions in a copied manager would still read the
// context of the manager they were copied from.
RequirementsManager::RequirementsManager() {
  AddFunction("mood", [this](const std::string& arg) { return MeetsMood(arg); });
  // NpcHasTag is false without an NPC, so its negation alone would be true; the CurrentNPC test in
  // front keeps the term false.
  AddFunction("tagneq", [this](const std::string& arg) { return CurrentNPC && !NpcHasTag(arg); });
  AddFunction("tag", [this](const std::string& arg) { return CurrentNPC && NpcHasTag(arg); });
  AddFunction("playertagneq",
              [this](const std::string& arg) { return CurrentPlayer && !PlayerHasTag(arg); });
  AddFunction("playertag",
              [this](const std::string& arg) { return CurrentPlayer && PlayerHasTag(arg); });
  // These three used to log at error level on every evaluation; they are traces, not errors.
  AddFunction("relationgt", [this](const std::string& arg) {
    engine::Debug::Log("Checking input relationGT " + arg);
    return Relation(arg, true);
  });
  AddFunction("relationlt", [this](const std::string& arg) {
    engine::Debug::Log("Checking input relationLT " + arg);
    return Relation(arg, false);
  });
  // Needs no NPC or player, so unlike the other negated terms it can hold with an empty context.
  AddFunction("gametagneq", [](const std::string& arg) {
    engine::Debug::Log("Checking input negative " + arg);
    const bool result = !TolvanScoreAndTagTracker::Instance().HasGameTag(arg);
    engine::Debug::Log(std::string("Checking result negative ") + (result ? "True" : "False"));
    return result;
  });
  AddFunction("gametag", [](const std::string& arg) {
    return TolvanScoreAndTagTracker::Instance().HasGameTag(arg);
  });
}

std::shared_ptr<Requirement> RequirementsManager::Compile(std::string_view input,
                                                          std::string_view owner) {
  return RequirementsCompiler().Compile(this, input, owner);
}

void RequirementsManager::AddFunction(const std::string& functionName, Function func) {
  // Registering a name again replaces its function, the built-in ones included.
  functions_[functionName] = std::move(func);
}

RequirementsManager::Function RequirementsManager::GetFunction(
    const std::string& functionName) const {
  if (auto it = functions_.find(functionName); it != functions_.end()) return it->second;
  // The name is captured by value because the returned function outlives this call.
  return [functionName](const std::string& arg) {
    engine::Debug::LogWarning("No method exists for " + functionName + " args " + arg);
    return false;
  };
}

void RequirementsManager::Clear() {
  CurrentNPC = {};
  CurrentPlayer = {};
  CurrentDialog.reset();
}

bool RequirementsManager::MeetsMood(const std::string& val) const {
  const Character* npc = CurrentNPC.Get();
  const Core::Mindsets* mindsets = npc ? npc->Mindsets() : nullptr;
  if (!mindsets) return false;
  // The words are compared with case: "positive" gives 2, while "Positive" or an unknown word
  // passes -1 on to IsMindset.
  int classification = -1;
  if (val == "negative") classification = 0;
  if (val == "neutral") classification = 1;
  if (val == "positive") classification = 2;
  return mindsets->IsMindset("mood", classification);
}

bool RequirementsManager::NpcHasTag(const std::string& tag) const {
  const Character* npc = CurrentNPC.Get();
  return npc && ContainsIgnoreCase(npc->Tags, tag);
}

bool RequirementsManager::PlayerHasTag(const std::string& tag) const {
  const Model* player = CurrentPlayer.Get();
  return player && ContainsIgnoreCase(player->Tags, tag);
}

bool RequirementsManager::Relation(const std::string& argument, bool greater) const {
  const Character* npc = CurrentNPC.Get();
  if (!npc) return false;
  std::int32_t number = 0;
  // The whole argument must be one number: "-5" reads as -5, but "10x" stops at the "x" and is
  // refused, as is a value too large for 32 bits.
  auto [end, ec] = std::from_chars(argument.data(), argument.data() + argument.size(), number);
  if (argument.empty() || ec != std::errc() || end != argument.data() + argument.size()) {
    return false;
  }
  const auto relation = TolvanScoreAndTagTracker::Instance().GetCharacterRelation(npc->Archetype());
  if (!relation) return false;
  // Both comparisons are strict: a relation of 10 against "10" meets neither relationgt nor
  // relationlt.
  return greater ? *relation > number : *relation < number;
}

}  // namespace Core::Dialogs
