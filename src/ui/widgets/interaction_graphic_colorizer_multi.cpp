/*
 * Applies one colour to a whole list of graphics when the pointer presses or releases.
 * DoStateTransition works out the colour once and StartColorTween fades each usable graphic to it.
 * Enabling saves every graphic's colour by its position in the list, and disabling puts the
 * colours back by the same positions.
 */
#include "ui/widgets/interaction_graphic_colorizer_multi.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<InteractionGraphicColorizerMulti>(
      "Core.Gui.InteractionGraphicColorizerMulti")
      .Field("IgnoreEvents", &InteractionGraphicColorizerMulti::IgnoreEvents);
  return true;
}();

}  // namespace

// The settings are copied into a new record, so changing one component's colours leaves the
// other's alone. Saved colours are not copied; the copy takes its own when enabled.
InteractionGraphicColorizerMulti::InteractionGraphicColorizerMulti(
    const InteractionGraphicColorizerMulti& other)
    : InteractionGraphicColorizerBase(other),
      graphicTargets(other.graphicTargets),
      IgnoreEvents(other.IgnoreEvents),
      colorizerData_(std::make_shared<Data>(*other.colorizerData_)) {}

void InteractionGraphicColorizerMulti::DoStateTransition(SelectionState state, bool instant) {
  // Unlike the single colorizer, a multiplier of 0 is used as it is.
  const engine::Color color =
      StateColor(colorizerData_->colors, state, colorizerData_->colors.colorMultiplier);
  for (auto& graphic : graphicTargets) {
    // Checked for each graphic on its own, so an empty or inactive entry is passed over and the
    // rest are still tinted.
    if (graphic && graphic->Owner().activeInHierarchy())
      StartColorTween(graphic.Get(), color, instant);
  }
}

void InteractionGraphicColorizerMulti::StartColorTween(engine::ui::Graphic* targetGraphic,
                                                       const engine::Color& targetColor,
                                                       bool instant) {
  if (!targetGraphic) return;
  targetGraphic->CrossFadeColor(targetColor, instant ? 0 : colorizerData_->colors.fadeDuration,
                                true, true);
}

void InteractionGraphicColorizerMulti::OnPointerEnter(engine::ui::PointerEventData&) {
  isPointerInside_ = true;
}

void InteractionGraphicColorizerMulti::OnPointerExit(engine::ui::PointerEventData&) {
  isPointerInside_ = false;
}

void InteractionGraphicColorizerMulti::OnPointerDown(engine::ui::PointerEventData&) {
  if (IgnoreEvents || graphicTargets.empty() || !colorizerData_->isPressedEnabled) return;
  DoStateTransition(SelectionState::Pressed, false);
}

void InteractionGraphicColorizerMulti::OnPointerUp(engine::ui::PointerEventData&) {
  // Unlike a press, a release does not ask isPressedEnabled, so a press shown before that was
  // switched off still ends in the normal colour.
  if (IgnoreEvents || graphicTargets.empty()) return;
  DoStateTransition(SelectionState::Normal, false);
}

void InteractionGraphicColorizerMulti::OnEnable() {
  // Empty entries keep a white placeholder, so that index i means the same graphic in both lists.
  originalGraphicColors_.assign(graphicTargets.size(), engine::Color::White());
  for (std::size_t i = 0; i < graphicTargets.size(); ++i)
    if (graphicTargets[i]) originalGraphicColors_[i] = graphicTargets[i]->color();
  if (!IgnoreEvents) DoStateTransition(SelectionState::Normal, true);
}

void InteractionGraphicColorizerMulti::OnDisable() {
  // The target list is public and may have changed length since enabling. With 3 saved colours and
  // 5 targets only the first 3 are restored, and neither list is read past its end.
  const std::size_t count = std::min(graphicTargets.size(), originalGraphicColors_.size());
  for (std::size_t i = 0; i < count; ++i)
    if (graphicTargets[i])
      graphicTargets[i]->CrossFadeColor(originalGraphicColors_[i], 0, true, true);
}

}  // namespace Core::Gui
