#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Core {

class IInteractable;
namespace Dialogs {
class IDialogPlayer;
namespace Models {
class Dialog;
class DialogNode;
}  // namespace Models
}  // namespace Dialogs

// Chooses the conversation when the learner engages a character and no script has chosen one:
// the storyline may decide, the character may carry a fixed dialog, or the dialogs registered by
// the game description are ranked by weight, requirements and use. A plain object of the hub,
// made fresh whenever the hub is found anew. The registered dialogs are the library's own
// objects, so the weights written here are seen by every reader. Main thread only.
class GameInteractionManager {
 public:
  using DialogPtr = std::shared_ptr<Dialogs::Models::Dialog>;
  using NodePtr = std::shared_ptr<Dialogs::Models::DialogNode>;
  using DialogList = std::vector<DialogPtr>;
  using InteractionTest = std::function<bool(IInteractable*)>;

  // The rank of a dialog whose exclusive requirement is not met.
  static constexpr int c_ignoreDialog = -100;

  // Registers a library dialog with that weight; registering again only changes the weight.
  void AddDialog(const std::string& dialogName, int weight);
  // Removes the first registered dialog of that name; ArgumentException for an empty name.
  void RemoveDialog(const std::string& dialogName);
  const DialogList& GetDialogs() const { return dialogs_; }
  // Logs every registered name first (the list is what a designer checks when a name misses).
  DialogPtr GetDialog(const std::string& dialogName) const;
  DialogPtr GetDialog(std::int32_t dialogId) const;
  NodePtr GetDialogNode(std::int32_t dialogId, std::int32_t dialogNodeId) const;

  // False only when the interaction test fails; true otherwise, also when no dialog fits. An
  // empty test passes.
  bool RequestInteractionFor(IInteractable* interactable, Dialogs::IDialogPlayer* player,
                             const InteractionTest& test);
  // The character's fixed dialog, else the best ranked candidate of rank 0 or more, else null.
  DialogPtr GetBestDialogFor(IInteractable* interactable);
  // Draws a new Weight on every call, so two rankings of a dialog can differ. Without an
  // interactable no requirement is evaluated.
  int RankDialog(const DialogPtr& dialog, IInteractable* interactable);
  DialogPtr GetRandomDialog(bool includeGroupDialogs);
  // Warns for every NPC line whose voice clip the hub's provider declines.
  void CheckForMissingSounds() const;

 private:
  // Ranks every candidate once; the dialogs of the highest rank, in order. bestRank comes in as
  // the rank the count starts from (a rank equal to it still forms a group) and leaves as the
  // highest rank found.
  DialogList TopRanked(const DialogList& candidates, IInteractable* interactable, int& bestRank);

  DialogList dialogs_;
};

}  // namespace Core
