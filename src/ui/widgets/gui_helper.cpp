/*
 * Picks each size from one of two fixed sets by the current screen width. Nothing is cached, so a
 * caller that keeps a value must ask again after a resize.
 */
#include "ui/widgets/gui_helper.h"

#include "engine/core/input.h"

namespace Core::Gui {

// The comparison is strict: a width of 2000 is still low resolution.
bool GUIHelper::IsHighRes() { return engine::Screen::width() > kHighResWidth; }

// The sizes below do not use this factor; the normal font goes from 18 to 35, not to 27.
float GUIHelper::GenericGUIMultiplier() { return IsHighRes() ? 1.5f : 1.0f; }

int GUIHelper::GetSmallFontSize() { return IsHighRes() ? 20 : 14; }
int GUIHelper::GetNormalFontSize() { return IsHighRes() ? 35 : 18; }
int GUIHelper::GetLargeFontSize() { return IsHighRes() ? 50 : 24; }

engine::ui::RectOffset GUIHelper::GetSmallPadding() {
  return IsHighRes() ? engine::ui::RectOffset{20, 20, 10, 10}
                     : engine::ui::RectOffset{10, 10, 10, 10};
}

engine::ui::RectOffset GUIHelper::GetNormalPadding() {
  return IsHighRes() ? engine::ui::RectOffset{40, 40, 35, 35}
                     : engine::ui::RectOffset{20, 20, 20, 20};
}

engine::ui::RectOffset GUIHelper::GetLargePadding() {
  return IsHighRes() ? engine::ui::RectOffset{50, 50, 40, 40}
                     : engine::ui::RectOffset{35, 35, 30, 30};
}

}  // namespace Core::Gui
