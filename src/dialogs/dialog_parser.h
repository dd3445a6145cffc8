#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "characters/character.h"
#include "dialogs/audio/audio_manager.h"
#include "dialogs/node_handle.h"
#include "engine/core/object.h"

namespace Core::Gui {
class IDialogPanel;
}

namespace Core::Dialogs {

class DialogFrame;
class DialogManager;
class IDialogPlayer;
class NodeFrame;
namespace Models {
class Dialog;
class DialogNode;
}  // namespace Models

// Plays one conversation at a time and processes its nodes: bus messages, voice, scores, tags and
// feedback. Main thread only.
class DialogParser {
 public:
  using NodePtr = std::shared_ptr<Models::DialogNode>;
  using NodeFrameCreatedHandler = std::function<NODE_HANDLE(NodeFrame&)>;
  using SelectionHandler = std::function<void(const NodePtr&)>;

  static constexpr const char* kFullName = "Core.Dialogs.DialogParser";

  explicit DialogParser(DialogManager* manager = nullptr);
  virtual ~DialogParser() = default;

  bool Start(std::shared_ptr<Models::Dialog> dialog, IDialogPlayer* player,
             const std::vector<Core::Character*>& npcs, AudioManager::FilterSet filter);
  void PauseDialog();
  void EndDialog();
  void Update();
  bool IsInDialog() const { return DialogFrame != nullptr; }

  void SetCurrentNpcTo(const std::string& npcArchetype);
  void SetCharacter(Core::Character* npc) { CurrentNpc = npc; }
  void ForceTagForNPC(const std::string& cmd);
  NodePtr GetCurrentDialogNode() const { return currentDialogNode; }
  std::shared_ptr<Models::Dialog> GetCurrentDialog() const { return DialogBranch; }
  // Drops the conversation without a message or a view call.
  void FinishConversation();
  NODE_HANDLE FireNodeFrameCreated(NodeFrame& nf);
  void FireSelectNodeFrameSelection(const NodePtr& selected);

  // ---- Node processing.
  // False for a reflection or interaction node (its feedback is then not shown).
  virtual bool ProcessFor(const NodePtr& dialogNode);
  void PlayDialogPhrase(float startTime);
  void ParseScoreFor(const Models::DialogNode& dialogNode);
  void ParseScore(std::string type, int value);
  bool ProcessTagsFor(const NodePtr& dialogNode);
  void HandleFeedbackFor(const Models::DialogNode& node);
  static std::string GetSubTag(const std::string& tag);

  // The bound view, or null.
  Gui::IDialogPanel* View() const;
  bool SupportGroupConversation() const;

  AudioManager::FilterSet FilterSet = AudioManager::FilterSet::None;
  std::shared_ptr<Models::Dialog> DialogBranch;
  bool PauseNext = false;
  float MinDisplayWaitTime = 0.0f;
  std::int32_t WaitOnSelectionBox = 0;
  NodePtr currentDialogNode;
  // A listener per entry; the last answer counts.
  std::vector<NodeFrameCreatedHandler> NodeFrameCreated;
  std::vector<SelectionHandler> SelectNodeFrameSelection;
  engine::Ref<Core::Character> CurrentNpc;
  IDialogPlayer* CurrentPlayer = nullptr;
  bool FastDialogs = false;
  bool HandlePause = true;
  std::shared_ptr<Dialogs::DialogFrame> DialogFrame;
  std::vector<engine::Ref<Core::Character>> Npcs;

 private:
  // Ends a conversation that could not show a first step, so the player is not left frozen.
  void EndIfNothingToShow();

  DialogManager* manager_;
};

}  // namespace Core::Dialogs
