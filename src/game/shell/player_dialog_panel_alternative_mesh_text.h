#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "ui/widgets/player_dialog_panel_alternative.h"

namespace Core::Dialogs::Models {
class Dialog;
}

namespace Tolvan::Pilot {

class NPCDialogPanelMeshText;

// An answer button whose phrase may carry, in square brackets, the words the player character
// says aloud after choosing it: the button shows the phrase without them, and the NPC view shows
// them ("Player: " and the words) after the click.
class PlayerDialogPanelAlternativeMeshText : public Core::Gui::PlayerDialogPanelAlternative {
 public:
  // The view that shows the spoken line.
  engine::Ref<NPCDialogPanelMeshText> npcPanel;
  std::string voiceLine;

  // The node last shown; null once its dialog is gone (a node outside any dialog is its
  // caller's to keep).
  const DialogNode* NeuteredNode() const;

  void AssignAndShowAlternative(const DialogNode& node, int index) override;
  void Clicked() override;

  // "Player: " and the text between the phrase's first "[" and the first "]" after it (not
  // trimmed); empty when the phrase holds no such pair.
  static std::string VoiceLineOf(const std::string& phrase);

 private:
  const DialogNode* neuteredNode_ = nullptr;
  std::weak_ptr<Core::Dialogs::Models::Dialog> neuteredDialog_;
  bool nodeHasDialog_ = false;
  // Read when the node is shown, so a click never reaches a node that has gone meanwhile.
  bool keepAnswerPanel_ = false;
};

}  // namespace Tolvan::Pilot
