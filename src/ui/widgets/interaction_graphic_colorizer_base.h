#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace Core::Gui {

// Shared base of the components that tint graphics by the pointer's interaction with them. The
// system runs on touch screens, so hovering is never shown: only pressed, normal and disabled.
class InteractionGraphicColorizerBase : public engine::Component,
                                        public engine::ui::IPointerEnterHandler,
                                        public engine::ui::IPointerExitHandler,
                                        public engine::ui::IPointerDownHandler,
                                        public engine::ui::IPointerUpHandler {
 public:
  enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 3 };

  // The colour settings of one graphic. A view may hand its own record to a colorizer, which then
  // uses that same record.
  class InteractionGraphicColorizerData {
   public:
    engine::Ref<engine::ui::Graphic> targetGraphic;
    engine::ui::ColorBlock colors = engine::ui::ColorBlock::defaultColorBlock();
    bool isPressedEnabled = true;

    engine::ui::Graphic* TargetGraphic() const { return targetGraphic.Get(); }
    void SetTargetGraphic(engine::ui::Graphic* graphic) { targetGraphic = graphic; }
    const engine::ui::ColorBlock& Colors() const { return colors; }
    void SetColors(const engine::ui::ColorBlock& value) { colors = value; }
    bool IsPressedEnabled() const { return isPressedEnabled; }
    void SetIsPressedEnabled(bool value) { isPressedEnabled = value; }
    // Always false on touch platforms; setting it only warns.
    bool IsHoverEnabled() const { return false; }
    void SetIsHoverEnabled(bool value);

   private:
    bool isHoverEnabled_ = true;
  };

  SelectionState CurrentSelectionState() const { return currentSelectionState; }

  // The colour of a state in a block, times its multiplier; magenta for an unknown state.
  static engine::Color StateColor(const engine::ui::ColorBlock& colors, SelectionState state,
                                  float multiplier);

 protected:
  SelectionState currentSelectionState = SelectionState::Normal;
};

}  // namespace Core::Gui
