#pragma once

#include "engine/core/object.h"
#include "engine/core/sprite.h"
#include "engine/render/text_mesh.h"
#include "ui/widgets/score_ui.h"

namespace Tolvan::Pilot {

// The game's score row: as the base, with the score's localized name also on a text-mesh label.
class ScoreUiBarMeshText : public Core::ScoreUiBar {
 public:
  engine::Ref<engine::TextMesh> scoreNameTextMesh;

  void AssignScoreRenderer(const Core::ScoreRenderer& scoreRenderer,
                           engine::SpritePtr icon) override;
};

}  // namespace Tolvan::Pilot
