/*
 * Adds a plain string overload to the speaker panel that writes straight into the text element the
 * base supplies, and registers the type with its extra scene field.
 */
#include "game/shell/npc_dialog_panel_mesh_text.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/text.h"
#include "ui/widgets/scene_field_readers.h"

namespace Tolvan::Pilot {

namespace {

using P = NPCDialogPanelMeshText;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<P>("Tolvan.Pilot.NPCDialogPanelMeshText")
      .BaseType<Core::Gui::NPCDialogPanel>()
      .Field("textMesh", Core::Gui::ComponentRefField(&P::textMesh));
  return true;
}();

}  // namespace

void NPCDialogPanelMeshText::SetText(const std::string& nodeText) {
  // Without a text element the call does nothing.
  if (engine::ui::Text* text = NpcText()) text->SetText(nodeText);
}

}  // namespace Tolvan::Pilot
