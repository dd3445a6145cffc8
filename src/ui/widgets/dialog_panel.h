#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "ui/widgets/feedback_panel.h"
#include "ui/widgets/i_dialog_panel.h"
#include "ui/widgets/npc_dialog_panel.h"
#include "ui/widgets/player_dialog_panel.h"

namespace Core::Gui {

// The standard conversation view: the speaker line, the answer panel and the feedback box, shown
// and hidden by the name of its scene object through the panel supervisor when the scene has one,
// else through the hub's GUI manager. It keeps no conversation state of its own.
class DialogPanel : public engine::Component, public IDialogPanel {
 public:
  DialogPanel() = default;
  DialogPanel(const DialogPanel& other);

  engine::Ref<PlayerDialogPanel> playerPanel;
  engine::Ref<NPCDialogPanel> npcPanel;
  engine::Ref<FeedbackPanel> feedbackPanel;

  NPCDialogPanel* NPCPanel() const { return npcPanel.Get(); }

  int AddAlternativeSelected(std::function<void(int)> listener) override;
  void RemoveAlternativeSelected(int id) override;
  void StartDialog(const std::string& npcName) override;
  void SetText(const DialogNode& node) override;
  void SetAlternatives(const std::vector<const DialogNode*>& alternatives) override;
  void ShowFeedback(const std::string& feedback, float time) override;
  void HideFeedback(bool snap) override;
  void PauseDialog() override;
  void ResumeDialog(const std::string& npcName) override;
  void EndDialog() override;
  virtual void ClosePanel();

  // True once a start found neither a panel supervisor nor a GUI manager to show the view with;
  // the running conversation is then ended on the next frame instead of waiting for a choice
  // nobody can make.
  bool EndPending() const { return endPending_; }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnPlayerAlternativeSelected(int index);

  std::map<int, std::function<void(int)>> alternativeSelected_;
  int nextListenerId_ = 1;
  int playerSubscription_ = -1;
  engine::Ref<PlayerDialogPanel> subscribedPanel_;
  bool endPending_ = false;
};

}  // namespace Core::Gui
