/*
 * Holds what the tinting components share: the mapping from a selection state to a colour, and the
 * settings record's refusal to switch hovering on.
 */
#include "ui/widgets/interaction_graphic_colorizer_base.h"

#include "engine/core/debug.h"

namespace Core::Gui {

void InteractionGraphicColorizerBase::InteractionGraphicColorizerData::SetIsHoverEnabled(
    bool /*value*/) {
  isHoverEnabled_ = false;
  engine::Debug::LogWarning("Hover is not supported on touch platforms");
}

// The multiplier scales alpha too and nothing is clamped here: (0.5, 0.5, 0.5, 1) times 0.5 gives
// (0.25, 0.25, 0.25, 0.5).
engine::Color InteractionGraphicColorizerBase::StateColor(const engine::ui::ColorBlock& colors,
                                                          SelectionState state, float multiplier) {
  engine::Color color;
  switch (state) {
    case SelectionState::Normal:
      color = colors.normalColor;
      break;
    case SelectionState::Highlighted:
      color = colors.highlightedColor;
      break;
    case SelectionState::Pressed:
      color = colors.pressedColor;
      break;
    case SelectionState::Disabled:
      color = colors.disabledColor;
      break;
    default:
      color = engine::Color(1, 0, 1, 1);
      break;
  }
  return {color.r * multiplier, color.g * multiplier, color.b * multiplier, color.a * multiplier};
}

}  // namespace Core::Gui
