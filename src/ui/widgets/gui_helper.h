#pragma once

#include "engine/ui/layout_group.h"

namespace Core::Gui {

// Font sizes and paddings for low- and high-resolution screens; a screen wider than 2000 pixels
// counts as high resolution.
class GUIHelper {
 public:
  static constexpr int kHighResWidth = 2000;

  static bool IsHighRes();
  static float GenericGUIMultiplier();
  static int GetSmallFontSize();
  static int GetNormalFontSize();
  static int GetLargeFontSize();
  // A new record on every call: callers may change it.
  static engine::ui::RectOffset GetSmallPadding();
  static engine::ui::RectOffset GetNormalPadding();
  static engine::ui::RectOffset GetLargePadding();
};

}  // namespace Core::Gui
