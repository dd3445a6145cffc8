#pragma once

#include <optional>
#include <string>

#include "engine/core/object.h"
#include "engine/render/text_mesh.h"
#include "ui/widgets/feedback_panel.h"

namespace Tolvan::Pilot {

// The game's feedback box: the text also goes to a text-mesh label; the box always shows without
// a title and in its default colour.
class FeedbackPanelMeshText : public Core::Gui::FeedbackPanel {
 public:
  engine::Ref<engine::TextMesh> textMesh;

  // `title` and `displayColor` are not used.
  void ShowFeedback(const std::string& feedback, float time, const std::string& title,
                    std::optional<engine::Color> displayColor = std::nullopt) override;
};

}  // namespace Tolvan::Pilot
