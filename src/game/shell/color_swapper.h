#pragma once

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// Gives a background and a text their "on" or their "off" colours (the savegame screen marks its
// selected cell with it).
class ColorSwapper : public engine::Component {
 public:
  bool ToggleOnAtStart = false;
  engine::Ref<engine::ui::Image> background;
  engine::Ref<engine::ui::Text> text;
  engine::Color backgroundColorOn{1, 1, 1, 1}, textColorOn{0, 0, 0, 1};
  engine::Color backgroundColorOff{0, 0, 0, 1}, textColorOff{1, 1, 1, 1};

  // A missing image or text is left out.
  void Toggle(bool on);
  void Start() override { Toggle(ToggleOnAtStart); }
};
