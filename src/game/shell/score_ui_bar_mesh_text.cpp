/*
 * Extends the base score row so that the localized score name also reaches a text mesh, and
 * registers the type so that scenes can create it and fill in its label.
 */
#include "game/shell/score_ui_bar_mesh_text.h"

#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "foundation/texts.h"
#include "scoring/score_renderer.h"
#include "ui/widgets/scene_field_readers.h"

namespace Tolvan::Pilot {

namespace {

using B = ScoreUiBarMeshText;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<B>("Tolvan.Pilot.ScoreUiBarMeshText")
      .BaseType<Core::ScoreUiBar>()
      .Field("scoreNameTextMesh", Core::Gui::ComponentRefField(&B::scoreNameTextMesh));
  return true;
}();

}  // namespace

void ScoreUiBarMeshText::AssignScoreRenderer(const Core::ScoreRenderer& scoreRenderer,
                                             engine::SpritePtr icon) {
  // The icon is moved into the base call and must not be used after it.
  ScoreUiBar::AssignScoreRenderer(scoreRenderer, std::move(icon));
  // The label is optional; without one the row behaves like its base.
  if (engine::TextMesh* label = scoreNameTextMesh.Get())
    label->SetText(Core::Utilities::Texts::Instance().GetText(scoreRenderer.Name(), this));
}

}  // namespace Tolvan::Pilot
