#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "ui/panels/i_supervised_panel.h"
#include "ui/panels/i_supervised_panel_sub_script.h"
#include "ui/widgets/player_dialog_panel_alternative.h"

namespace Core::Gui {

// The answer panel of the conversation view: one button per answer, taken from a pool that grows
// by cloning the first button, and a click turned into the answer's position in the list. The
// panel supervisor calls Init once when it wakes.
class PlayerDialogPanel : public engine::Component, public ISupervisedPanelSubScript {
 public:
  using DialogNode = Dialogs::Models::DialogNode;

  std::vector<engine::Ref<PlayerDialogPanelAlternative>> alternativeButtons;

  // Raised with the position of the clicked answer in the list last given to SetAlternatives.
  engine::Event<int> AlternativeSelected;
  bool IsVisible() const { return isVisible_; }
  // Set by the dialog view; nothing here reads it.
  std::string Name;

  void Init() override;
  // Shows the answers when the panel is not showing; while it counts as showing, the list is only
  // stored and the panel is asked to hide.
  void SetAlternatives(const std::vector<const DialogNode*>& alternatives);
  // At once, without the supervisor.
  void Hide();
  void AlternativeClicked(int i);
  void DisableAlternatives();

  const std::vector<const DialogNode*>& DialogAlternatives() const { return dialogAlternatives_; }
  // Counts the lists shown, so a button filled for an earlier list can be told apart.
  int Generation() const { return generation_; }

 protected:
  void OnDestroy() override;

 private:
  void UpdateAlternatives();
  void Subscribe(PlayerDialogPanelAlternative& button);
  void OnAlternativeSelected(PlayerDialogPanelAlternative* sender);
  PanelSupervision::ISupervisedPanel* Panel() const;

  std::vector<const DialogNode*> dialogAlternatives_;
  engine::Ref<engine::Component> supervisedPanel_;
  bool isVisible_ = false;
  int generation_ = 0;
  int hideCompleteSubscription_ = -1;
};

}  // namespace Core::Gui
