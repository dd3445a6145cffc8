#include "game/shell/score_ui_bar_mesh_text.h"

#include <utility>

#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "foundation/texts.h"
#include "scoring/score_renderer.h"

namespace Tolvan::Pilot {

namespace {

using B = ScoreUiBarMeshText;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<B>("Tolvan.Pilot.ScoreUiBarMeshText")
      .BaseType<Core::ScoreUiBar>()
      .Field("scoreNameTextMesh", [](B& b, const nlohmann::json& j) {
        engine::SceneObject* o = engine::SceneFile::ResolveRef(j);
        b.scoreNameTextMesh = o ? o->GetComponent<engine::TextMesh>() : nullptr;
      });
  return true;
}();

}  // namespace

void ScoreUiBarMeshText::AssignScoreRenderer(const Core::ScoreRenderer& scoreRenderer,
                                             engine::SpritePtr icon) {
  ScoreUiBar::AssignScoreRenderer(scoreRenderer, std::move(icon));
  if (engine::TextMesh* label = scoreNameTextMesh.Get())
    label->SetText(Core::Utilities::Texts::Instance().GetText(scoreRenderer.Name(), this));
}

}  // namespace Tolvan::Pilot
