/*
 * Holds an ordered list of dialogs taken from the shared library and decides which one starts when
 * a character is engaged. A request first passes a test, then asks the storyline for a dialog, and
 * falls back to ranking the registered ones. Ranking draws a random weight, corrects it for the
 * dialog's requirement and earlier use, and stores the draw on the shared dialog object. TopRanked
 * gathers the ties at the highest rank and PickUniform settles them, so both the weight and the
 * tie-break are random. Requirements are evaluated through the hub's requirements manager, whose
 * current dialog, NPC and player must be set before an expression is compiled.
 */
#include "dialogs/game_interaction_manager.h"

#include <algorithm>
#include <climits>

#include "app/brisdal_sim.h"
#include "app/settings.h"
#include "characters/character.h"
#include "characters/character_setup.h"
#include "characters/i_interactable.h"
#include "dialogs/audio/i_audio_clip_provider.h"
#include "dialogs/dialog_cache.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/i_dialog_player.h"
#include "dialogs/models/dialog.h"
#include "dialogs/requirements_manager.h"
#include "dialogs/storyline.h"
#include "engine/core/debug.h"
#include "engine/core/random.h"
#include "foundation/argument_exception.h"

namespace Core {
namespace {

using Dialogs::Models::Dialog;
using Dialogs::Models::DialogNPC;
using Dialogs::Models::Gender;

bool IsSingleNpc(const Dialog& dialog) { return dialog.NPCs.size() == 1; }

// Dialog files write the gender by member name, characters as text; both exact.
bool SameGender(const DialogNPC& npc, const Character& character) {
  return (npc.Gender == Gender::Female ? Model::FEMALE : Model::MALE) == character.Gender;
}

// The match is exact and case-sensitive, and the first hit in registration order wins. An unknown
// name gives null.
GameInteractionManager::DialogPtr FindByName(const GameInteractionManager::DialogList& dialogs,
                                             const std::string& dialogName) {
  auto found = std::find_if(dialogs.begin(), dialogs.end(),
                            [&](const auto& dialog) { return dialog->Name == dialogName; });
  return found == dialogs.end() ? nullptr : *found;
}

GameInteractionManager::DialogPtr PickUniform(const GameInteractionManager::DialogList& dialogs) {
  // Random::Range needs a non-empty span, since its upper bound is exclusive: three dialogs give
  // an index of 0 to 2.
  if (dialogs.empty()) return nullptr;
  const int index = engine::Random::Range(0, static_cast<int>(dialogs.size()));
  return dialogs[static_cast<std::size_t>(index)];
}

// Null covers both a missing hub and a hub without a manager, so RankDialog has one case to
// handle.
std::shared_ptr<Dialogs::RequirementsManager> HubRequirements() {
  BrisdalSim* hub = BrisdalSim::Exists() ? BrisdalSim::Instance() : nullptr;
  return hub ? hub->RequirementsManager() : nullptr;
}

}  // namespace

void GameInteractionManager::AddDialog(const std::string& dialogName, int weight) {
  if (dialogName.empty()) {
    engine::Debug::LogError("Dialog name is empty!");
    return;
  }
  DialogPtr dialog = Dialogs::DialogCache::GetDialog(dialogName);
  if (!dialog) {
    engine::Debug::LogError(dialogName + " is not found in your Resources folder");
    return;
  }
  // The weight goes in before the duplicate check, which is how a second registration changes the
  // weight while the list stays as it is.
  dialog->BaseWeight = weight;
  // Compares the name of the dialog found, not the argument, because the library also resolves
  // other spellings: "1_Greeting" and "Greeting" lead to the same entry.
  if (FindByName(dialogs_, dialog->Name)) {
    engine::Debug::LogWarning("Dialog " + dialogName + " already present.");
    return;
  }
  dialogs_.push_back(std::move(dialog));
}

void GameInteractionManager::RemoveDialog(const std::string& dialogName) {
  if (dialogName.empty()) {
    throw ArgumentException("Value cannot be null or empty.", "dialogName");
  }
  auto found = std::find_if(dialogs_.begin(), dialogs_.end(),
                            [&](const DialogPtr& dialog) { return dialog->Name == dialogName; });
  // An unknown name is silently ignored, and erasing keeps the order of the rest.
  if (found != dialogs_.end()) dialogs_.erase(found);
}

GameInteractionManager::DialogPtr GameInteractionManager::GetDialog(
    const std::string& dialogName) const {
  for (const DialogPtr& dialog : dialogs_) engine::Debug::Log(dialog->Name);
  return FindByName(dialogs_, dialogName);
}

GameInteractionManager::DialogPtr GameInteractionManager::GetDialog(std::int32_t dialogId) const {
  auto found = std::find_if(dialogs_.begin(), dialogs_.end(),
                            [&](const DialogPtr& dialog) { return dialog->Id == dialogId; });
  return found == dialogs_.end() ? nullptr : *found;
}

GameInteractionManager::NodePtr GameInteractionManager::GetDialogNode(
    std::int32_t dialogId, std::int32_t dialogNodeId) const {
  // Only registered dialogs are searched, so a node of a dialog that is merely in the library
  // gives null.
  const DialogPtr dialog = GetDialog(dialogId);
  if (!dialog) return nullptr;
  for (const NodePtr& node : dialog->GetAllNodes()) {
    if (node && node->Id == dialogNodeId) return node;
  }
  return nullptr;
}

bool GameInteractionManager::RequestInteractionFor(IInteractable* interactable,
                                                   Dialogs::IDialogPlayer* player,
                                                   const InteractionTest& test) {
  Storyline* storyline = Storyline::HubStoryline();
  InteractionTest chosen = storyline ? storyline->GetInteractionFor(interactable, test) : test;
  // A storyline that returns an empty test leaves the decision to the caller's test.
  if (!chosen) chosen = test;
  if (chosen && !chosen(interactable)) return false;

  // Comes after the test, so a refused request draws no weights and logs no choice.
  DialogPtr dialog = storyline ? storyline->GetDialogFor(interactable) : nullptr;
  if (!dialog) dialog = GetBestDialogFor(interactable);
  if (!dialog) return true;

  engine::Debug::Log("Starting dialog: " + dialog->Name);
  Character* character = interactable ? interactable->GetCharacter() : nullptr;
  Dialogs::DialogManager::Instance().StartDialog(dialog, player, character,
                                                 Dialogs::DialogManager::Filter::None);
  return true;
}

GameInteractionManager::DialogPtr GameInteractionManager::GetBestDialogFor(
    IInteractable* interactable) {
  Character* character = interactable ? interactable->GetCharacter() : nullptr;
  // Returned ahead of the ranking: the fixed dialog needs no registration, may have several
  // participants and keeps its old Weight.
  if (character && character->DialogForOverride) return character->DialogForOverride;

  DialogList candidates;
  if (character) {
    const CharacterSetup* setup = character->Setup();
    const bool anyOfGender = setup && setup->UseAnyDialogFromSameGender;
    // The name comes from the interactable that was passed in, which may be a rig standing in for
    // its character.
    const std::string typeName = interactable->GetTypeName();
    for (const DialogPtr& dialog : dialogs_) {
      // Besides leaving out group dialogs, this guarantees that front() below has an element to
      // return.
      if (!IsSingleNpc(*dialog)) continue;
      const DialogNPC& npc = dialog->NPCs.front();
      if (anyOfGender ? SameGender(npc, *character) : npc.Name == typeName) {
        candidates.push_back(dialog);
      }
    }
  }

  // Starting at -1 discards lower ranks at once. A rank of exactly -1 still lands in the group,
  // which is why the check below reads bestRank and not whether the group is empty.
  int bestRank = -1;
  const DialogList top = TopRanked(candidates, interactable, bestRank);
  if (bestRank >= 0) {
    // A bestRank of 0 or more means some dialog raised it and was stored, so the pick cannot be
    // null.
    DialogPtr chosen = PickUniform(top);
    engine::Debug::Log("Dialog selected for interaction: " + chosen->Name + " #" +
                       std::to_string(chosen->SelectedCount));
    return chosen;
  }
  engine::Debug::Log("No appropriate dialogs for selection");
  return nullptr;
}

int GameInteractionManager::RankDialog(const DialogPtr& dialog, IInteractable* interactable) {
  if (!dialog) return c_ignoreDialog;
  // 1..BaseWeight inclusive, drawn without forming BaseWeight + 1.
  dialog->Weight = dialog->BaseWeight > 1 ? engine::Random::Range(0, dialog->BaseWeight) + 1 : 1;
  int rank = dialog->Weight;

  const Dialogs::Models::Requirement& requirement = dialog->Requirement;
  // With no interactable there is no NPC to evaluate against, so even an exclusive requirement is
  // passed over and the dialog ranks by weight and use.
  if (interactable && !requirement.Value.empty()) {
    bool met = false;
    if (const auto manager = HubRequirements()) {
      manager->CurrentDialog = dialog;
      manager->CurrentNPC = interactable->GetCharacter();
      Dialogs::IDialogPlayer* learner = Dialogs::IDialogPlayer::Instance();
      manager->CurrentPlayer = learner ? &learner->PlayerModel() : nullptr;
      const auto compiled = manager->Compile(requirement.Value, "dialog " + dialog->Name);
      // An expression that does not compile counts as not met.
      met = compiled && compiled->Evaluate();
      // An exclusive rank ignores the weight and the reuse setting. Three earlier uses give 100 -
      // 30 = 70, still above a fresh dialog of weight 9; eleven give -10, too low for
      // GetBestDialogFor.
      if (requirement.Exclusive) return met ? 100 - 10 * dialog->SelectedCount : c_ignoreDialog;
      manager->Clear();
    } else {
      engine::Debug::LogWarning("No requirements manager; the requirement of dialog " +
                                dialog->Name + " counts as not met");
      if (requirement.Exclusive) return c_ignoreDialog;
    }
    if (met) ++rank;
  }

  // Each use costs 10: weight 3 used once ranks from -9 to -7, below the minimum of
  // GetBestDialogFor.
  if (!Settings::Instance().ReuseDialogs) return rank - 10 * dialog->SelectedCount;
  // For a used dialog the draw cancels out, leaving 0, or 1 with a met requirement. It stays
  // eligible, but an unused one ranks at least 1.
  return dialog->SelectedCount == 0 ? rank : rank - dialog->Weight;
}

GameInteractionManager::DialogPtr GameInteractionManager::GetRandomDialog(
    bool includeGroupDialogs) {
  DialogList candidates;
  for (const DialogPtr& dialog : dialogs_) {
    if (includeGroupDialogs || IsSingleNpc(*dialog)) candidates.push_back(dialog);
  }
  // Starting from the lowest int lets negative ranks win, so a used-up dialog is still returned
  // when nothing better exists. Null comes back only when there are no candidates.
  int bestRank = INT_MIN;
  return PickUniform(TopRanked(candidates, nullptr, bestRank));
}

GameInteractionManager::DialogList GameInteractionManager::TopRanked(const DialogList& candidates,
                                                                     IInteractable* interactable,
                                                                     int& bestRank) {
  DialogList top;
  for (const DialogPtr& dialog : candidates) {
    // Ranked once and kept in a local, because a second call would draw another weight.
    const int rank = RankDialog(dialog, interactable);
    if (rank > bestRank) {
      top.clear();
      bestRank = rank;
    }
    // Holds both for a rank that has just become the best and for a later tie. Ranks 2, 3, 3, 1
    // leave the second and third dialogs.
    if (rank == bestRank) top.push_back(dialog);
  }
  return top;
}

void GameInteractionManager::CheckForMissingSounds() const {
  IAudioClipProvider& provider = BrisdalSim::AudioCollection();
  for (const DialogPtr& dialog : dialogs_) {
    for (const NodePtr& node : dialog->GetAllNodes()) {
      // Player lines and reflection nodes are expected to have no clip. The tag is found whatever
      // its case, so Reflection_Node is skipped too.
      if (!node || node->IsPlayer || node->HasTag("reflection_node", false)) continue;
      const std::string clipName = node->GetAudioFilename();
      // The empty action means the provider is only asked whether it has the clip and gets no
      // callback to run.
      if (!provider.GetClip(clipName, {})) engine::Debug::LogWarning("No sound for: " + clipName);
    }
  }
}

}  // namespace Core
