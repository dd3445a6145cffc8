#pragma once

#include <string>

#include "engine/core/math_types.h"

namespace engine::ui {

// One control drawn by an immediate-mode GUI pass, as the frame recorded it.
struct GuiControlRecord {
  enum class Kind { Label, Box, Button, Toggle, TextField, PasswordField, Texture, ScrollView };
  Kind kind = Kind::Label;
  Rect rect;             // screen rectangle in GUI coordinates (after groups and scrolling)
  bool clipped = false;  // entirely outside the enclosing scroll view
  std::string text;      // as shown: a password field shows its mask characters
  bool on = false;       // toggles
  std::string name;      // from SetNextControlName
  bool focused = false;  // has keyboard focus
  bool enabled = true;
  Color color{1, 1, 1, 1};  // Gui::color() times Gui::contentColor() when drawn
  int depth = 0;            // GUI depth of the drawing component
  int owner = 0;            // instance id of the drawing component
  int index = 0;            // the control's place in its component's pass
  std::string style;        // name of the text style it was drawn with
  int fontSize = 12;        // of that style
};

const char* GuiControlKindName(GuiControlRecord::Kind kind);

}  // namespace engine::ui
