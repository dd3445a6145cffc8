#pragma once

#include "engine/ui/text.h"
#include "player/pointer_hover_behaviour.h"

namespace Core {

// Changes a text's font style and colour while the pointer is over it.
class HoverTextSettings : public PointerHoverBehaviour<engine::ui::Text> {
 public:
  enum TextProperties { FontStyle = 1, Color = 2 };  // flags

  // Scene settings.
  int effects = Color;
  engine::ui::FontStyle hoverStyle = engine::ui::FontStyle::Bold;
  engine::Color hoverColor{1, 0, 0, 1};
  float colorMultiplier = 1;
  bool useCrossFadingForColor = false;
  float duration = 0.85f;

  bool IsEffectEnabled(TextProperties property) const { return (effects & property) != 0; }

 protected:
  void OnAwake() override;
  void OnHoverStart() override;
  void OnHoverEnd() override;

 private:
  void Show(engine::ui::FontStyle style, const engine::Color& color);

  engine::ui::FontStyle initialHoverStyle_ = engine::ui::FontStyle::Normal;
  engine::Color initialColor_ = engine::Color::White();
};

}  // namespace Core
