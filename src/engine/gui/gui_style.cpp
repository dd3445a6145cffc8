#include "engine/gui/gui_style.h"

#include "engine/ui/text_metrics.h"

namespace engine::ui {

float GuiStyle::CalcHeight(const std::string& text, float width) const {
  float inner = wordWrap ? std::max(1.0f, width - paddingLeft - paddingRight) : 0;
  float lines = static_cast<float>(TextMetrics::Wrap(text, fontSize, inner).size());
  return lines * TextMetrics::LineHeight(fontSize) + paddingTop + paddingBottom;
}

Vector2 GuiStyle::CalcSize(const std::string& text) const {
  Vector2 s = TextMetrics::PreferredSize(text, fontSize);
  if (text.empty()) s.y = TextMetrics::LineHeight(fontSize);
  return {s.x + paddingLeft + paddingRight, s.y + paddingTop + paddingBottom};
}

const GuiStyle& GuiStyle::label() {
  static const GuiStyle s{};
  return s;
}
const GuiStyle& GuiStyle::button() {
  static const GuiStyle s{12, 6, 6, 3, 3, false};
  return s;
}
const GuiStyle& GuiStyle::box() {
  static const GuiStyle s{12, 4, 4, 4, 4, true};
  return s;
}
const GuiStyle& GuiStyle::textField() {
  static const GuiStyle s{12, 3, 3, 3, 3, false};
  return s;
}
const GuiStyle& GuiStyle::toggle() {
  static const GuiStyle s{12, 15, 0, 3, 3, false};
  return s;
}

}  // namespace engine::ui
