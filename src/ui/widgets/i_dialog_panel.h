#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Core::Dialogs::Models {
class DialogNode;
}

namespace Core::Gui {

// The view of a conversation as the dialog engine drives it: the engine tells it what to show and
// learns the player's choice through AlternativeSelected, raised with the position of the chosen
// answer in the list last given to SetAlternatives. Nodes belong to the shared dialog library; the
// view only reads them while it is called.
class IDialogPanel {
 public:
  using DialogNode = Dialogs::Models::DialogNode;

  virtual ~IDialogPanel() = default;

  virtual int AddAlternativeSelected(std::function<void(int)> listener) = 0;
  virtual void RemoveAlternativeSelected(int id) = 0;
  // npcName: the archetype of the first partner, or empty.
  virtual void StartDialog(const std::string& npcName) = 0;
  // One spoken line: an NPC line, or a lone player line shown without a choice.
  virtual void SetText(const DialogNode& node) = 0;
  // The player's possible answers, in the order to show them.
  virtual void SetAlternatives(const std::vector<const DialogNode*>& alternatives) = 0;
  virtual void ShowFeedback(const std::string& feedback, float time) = 0;
  // At once when snap.
  virtual void HideFeedback(bool snap) = 0;
  // The partner keeps its place in the conversation.
  virtual void PauseDialog() = 0;
  virtual void ResumeDialog(const std::string& npcName) = 0;
  virtual void EndDialog() = 0;
};

}  // namespace Core::Gui
