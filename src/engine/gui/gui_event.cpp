/*
 * Builds the events that GUI passes run for and holds the one current event, which starts as
 * Ignore. current() returns that shared object by reference, so a Use() made through it shows to
 * whoever asks next. The factories fill in what their event type needs and leave the rest at the
 * defaults.
 */
#include "engine/gui/gui_event.h"

namespace engine::ui {

GuiEvent& GuiEvent::current() {
  static GuiEvent event = Of(GuiEventType::Ignore);
  return event;
}

GuiEvent GuiEvent::Of(GuiEventType type) {
  GuiEvent e;
  e.type = type;
  return e;
}

GuiEvent GuiEvent::KeyDown(KeyCode key, std::string character) {
  GuiEvent e;
  e.type = GuiEventType::KeyDown;
  e.keyCode = key;
  e.character = std::move(character);
  return e;
}

GuiEvent GuiEvent::KeyUp(KeyCode key) {
  GuiEvent e;
  e.type = GuiEventType::KeyUp;
  e.keyCode = key;
  return e;
}

// Backspace becomes a key press without a character, and both "\n" and "\r" become Return carrying
// "\n".
GuiEvent GuiEvent::Typed(const std::string& character) {
  if (character == "\b") return KeyDown(KeyCode::Backspace);
  if (character == "\n" || character == "\r") return KeyDown(KeyCode::Return, "\n");
  return KeyDown(KeyCode::None, character);
}

GuiEvent GuiEvent::MouseDown(const Vector2& guiPosition, int button) {
  GuiEvent e;
  e.type = GuiEventType::MouseDown;
  e.mousePosition = guiPosition;
  e.button = button;
  return e;
}

GuiEvent GuiEvent::MouseUp(const Vector2& guiPosition, int button) {
  GuiEvent e = MouseDown(guiPosition, button);
  e.type = GuiEventType::MouseUp;
  return e;
}

GuiEvent GuiEvent::ScrollWheel(const Vector2& guiPosition, const Vector2& delta) {
  GuiEvent e;
  e.type = GuiEventType::ScrollWheel;
  e.mousePosition = guiPosition;
  e.delta = delta;
  return e;
}

}  // namespace engine::ui
