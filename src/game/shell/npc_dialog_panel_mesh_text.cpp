#include "game/shell/npc_dialog_panel_mesh_text.h"

#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/text.h"

namespace Tolvan::Pilot {

namespace {

using P = NPCDialogPanelMeshText;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<P>("Tolvan.Pilot.NPCDialogPanelMeshText")
      .BaseType<Core::Gui::NPCDialogPanel>()
      .Field("textMesh", [](P& p, const nlohmann::json& j) {
        engine::SceneObject* o = engine::SceneFile::ResolveRef(j);
        p.textMesh = o ? o->GetComponent<engine::TextMesh>() : nullptr;
      });
  return true;
}();

}  // namespace

void NPCDialogPanelMeshText::SetText(const std::string& nodeText) {
  if (engine::ui::Text* text = NpcText()) text->SetText(nodeText);
}

}  // namespace Tolvan::Pilot
