/*
 * Registers the label field and overrides ShowFeedback so that one call reaches both the base's
 * box and the text-mesh label.
 */
#include "game/shell/feedback_panel_mesh_text.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "ui/widgets/scene_field_readers.h"

namespace Tolvan::Pilot {

namespace {

using P = FeedbackPanelMeshText;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<P>("Tolvan.Pilot.FeedbackPanelMeshText")
      .BaseType<Core::Gui::FeedbackPanel>()
      .Field("textMesh", Core::Gui::ComponentRefField(&P::textMesh));
  return true;
}();

}  // namespace

void FeedbackPanelMeshText::ShowFeedback(const std::string& feedback, float time,
                                         const std::string& /*title*/,
                                         std::optional<engine::Color> /*displayColor*/) {
  FeedbackPanel::ShowFeedback(feedback, time, "", std::nullopt);
  // The label changes on every call, while the box may hold a new text back until its present one
  // is hidden, so the two can differ for a while.
  if (engine::TextMesh* label = textMesh.Get()) label->SetText(feedback);
}

}  // namespace Tolvan::Pilot
