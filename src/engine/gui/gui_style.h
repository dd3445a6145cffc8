#pragma once

#include <string>

#include "engine/core/math_types.h"

namespace engine::ui {

// How a kind of immediate-mode control lays out its text (monospace metric
// of the toolkit; padding in pixels).
class GuiStyle {
 public:
  int fontSize = 12;
  float paddingLeft = 2, paddingRight = 2, paddingTop = 2, paddingBottom = 2;
  bool wordWrap = true;

  // Height of the text laid out in `width` pixels, padding included.
  float CalcHeight(const std::string& text, float width) const;
  // Size of the text on one line per paragraph, padding included.
  Vector2 CalcSize(const std::string& text) const;

  static const GuiStyle& label();
  static const GuiStyle& button();
  static const GuiStyle& box();
  static const GuiStyle& textField();
  static const GuiStyle& toggle();
};

}  // namespace engine::ui
