#pragma once

#include <string>

#include "engine/core/input.h"
#include "engine/core/math_types.h"

namespace engine::ui {

enum class GuiEventType {
  MouseDown,
  MouseUp,
  MouseDrag,
  KeyDown,
  KeyUp,
  ScrollWheel,
  Repaint,
  Layout,
  Used,
  Ignore  // a pass that neither draws nor reacts
};

// The event an immediate-mode GUI pass is run for. Positions are GUI
// coordinates: pixels from the top-left corner of the screen, y downwards.
class GuiEvent {
 public:
  GuiEventType type = GuiEventType::Layout;
  KeyCode keyCode = KeyCode::None;
  std::string character;  // one typed character (UTF-8), empty for plain key events
  Vector2 mousePosition{0, 0};
  Vector2 delta{0, 0};
  int button = 0;

  static GuiEvent Of(GuiEventType type);
  static GuiEvent KeyDown(KeyCode key, std::string character = {});
  static GuiEvent KeyUp(KeyCode key);
  static GuiEvent Typed(const std::string& character);
  static GuiEvent MouseDown(const Vector2& guiPosition, int button = 0);
  static GuiEvent MouseUp(const Vector2& guiPosition, int button = 0);
  static GuiEvent ScrollWheel(const Vector2& guiPosition, const Vector2& delta);

  bool isKey() const { return type == GuiEventType::KeyDown || type == GuiEventType::KeyUp; }
  bool isMouse() const {
    return type == GuiEventType::MouseDown || type == GuiEventType::MouseUp ||
           type == GuiEventType::MouseDrag || type == GuiEventType::ScrollWheel;
  }
  // Marks the event as handled: later controls and components see Used.
  void Use() {
    if (type != GuiEventType::Repaint && type != GuiEventType::Layout &&
        type != GuiEventType::Ignore)
      type = GuiEventType::Used;
  }

  // The event of the running pass.
  static GuiEvent& current();
};

}  // namespace engine::ui
