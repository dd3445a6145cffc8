/*
 * Extends an answer button with a spoken line. Showing a node stores its spoken words and its
 * keep-panel tag, so that the later click works from these copies and doesn't read the node. The
 * click lets the base act first, then hides the answer panel unless the tag forbids it, and shows
 * or hides the speaker panel depending on whether there are words to speak.
 */
#include "game/shell/player_dialog_panel_alternative_mesh_text.h"

#include "dialogs/models/dialog_node.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "game/shell/npc_dialog_panel_mesh_text.h"
#include "ui/panels/panel_supervisor.h"
#include "ui/widgets/scene_field_readers.h"

namespace Tolvan::Pilot {

namespace {

using A = PlayerDialogPanelAlternativeMeshText;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<A>("Tolvan.Pilot.PlayerDialogPanelAlternativeMeshText")
      .BaseType<Core::Gui::PlayerDialogPanelAlternative>()
      .Field("npcPanel", Core::Gui::ComponentRefField(&A::npcPanel));
  return true;
}();

}  // namespace

const PlayerDialogPanelAlternativeMeshText::DialogNode*
PlayerDialogPanelAlternativeMeshText::NeuteredNode() const {
  // An expired pointer alone is ambiguous, since a node outside any dialog has one from the start;
  // the flag recorded at showing time tells the two apart.
  if (nodeHasDialog_ && neuteredDialog_.expired()) return nullptr;
  return neuteredNode_;
}

std::string PlayerDialogPanelAlternativeMeshText::VoiceLineOf(const std::string& phrase) {
  const std::size_t open = phrase.find('[');
  const std::size_t close = phrase.find(']');
  // In "Odd ] order [here" the closing bracket comes first, so there is no spoken part.
  if (open == std::string::npos || close == std::string::npos || close < open) return {};
  // For "Yes. [ Checking now ] Done." the brackets are at 5 and 20, so the 14 characters from 6
  // are taken, blanks included.
  return "Player: " + phrase.substr(open + 1, close - open - 1);
}

void PlayerDialogPanelAlternativeMeshText::AssignAndShowAlternative(const DialogNode& node,
                                                                    int index) {
  neuteredNode_ = &node;
  neuteredDialog_ = node.Dialog;
  nodeHasDialog_ = !node.Dialog.expired();
  keepAnswerPanel_ = node.HasTag("donthidedialogpanel", false);
  // Index, selection, visibility, the phrase without its bracketed parts, interactable.
  PlayerDialogPanelAlternative::AssignAndShowAlternative(node, index);
  // Taken from the node's own phrase, because the button's text has already lost the brackets.
  voiceLine = VoiceLineOf(node.GetPhrase());
}

void PlayerDialogPanelAlternativeMeshText::Clicked() {
  PlayerDialogPanelAlternative::Clicked();
  auto& supervisor = Core::Gui::PanelSupervision::PanelSupervisor::Instance();
  if (!keepAnswerPanel_) supervisor.HidePanel("PlayerPanel");
  if (voiceLine.empty()) {
    supervisor.HidePanel("NPCPanel");
    return;
  }
  if (NPCDialogPanelMeshText* npc = npcPanel.Get()) npc->SetText(voiceLine);
  supervisor.ShowPanel("NPCPanel");
}

}  // namespace Tolvan::Pilot
