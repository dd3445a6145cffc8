#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/math_types.h"

namespace engine::ui {

// How a kind of immediate-mode control lays out and tints its text (monospace
// metric of the toolkit; padding in pixels). Components keep their own styles
// as scene data and draw labels with them.
class GuiStyle {
 public:
  int fontSize = 12;
  float paddingLeft = 2, paddingRight = 2, paddingTop = 2, paddingBottom = 2;
  bool wordWrap = true;
  // Shown in the frame's records, so a drawing can be told by its style.
  std::string name;
  // Multiplied into the GUI's tints for the text drawn with this style.
  Color textColor = Color::White();

  // Height of the text laid out in `width` pixels, padding included.
  float CalcHeight(const std::string& text, float width) const;
  // Size of the text on one line per paragraph, padding included.
  Vector2 CalcSize(const std::string& text) const;

  // A style as a scene describes it: an object with any of "name", "fontSize" (above 0),
  // "paddingLeft", "paddingRight", "paddingTop", "paddingBottom" (0 or more), "wordWrap" and
  // "textColor" ([r, g, b] or [r, g, b, a]); members left out keep the values of `style`.
  // Anything else is refused with std::invalid_argument naming the member, and nothing is taken.
  static GuiStyle FromJson(const nlohmann::json& value, GuiStyle style);

  static const GuiStyle& label();
  static const GuiStyle& button();
  static const GuiStyle& box();
  static const GuiStyle& textField();
  static const GuiStyle& toggle();
};

}  // namespace engine::ui
