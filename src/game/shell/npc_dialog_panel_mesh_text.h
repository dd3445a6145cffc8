#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/render/text_mesh.h"
#include "ui/widgets/npc_dialog_panel.h"

namespace Tolvan::Pilot {

// The game's speaker line. Besides the base's node line it shows a text exactly as given (the
// player's spoken line after an answer).
class NPCDialogPanelMeshText : public Core::Gui::NPCDialogPanel {
 public:
  // Scene data; the line itself is written to the base's text element.
  engine::Ref<engine::TextMesh> textMesh;

  using NPCDialogPanel::SetText;
  // No speaker prefix, no bracket removal; the panel is not shown.
  void SetText(const std::string& nodeText);
};

}  // namespace Tolvan::Pilot
