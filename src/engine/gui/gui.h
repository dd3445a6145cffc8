#pragma once

#include <string>
#include <vector>

#include "engine/core/math_types.h"
#include "engine/gui/gui_event.h"
#include "engine/gui/gui_record.h"
#include "engine/gui/gui_style.h"

namespace engine::ui {

// The immediate-mode GUI, called from Component::OnGUI. Every frame it runs
// one pass over the components for each input event of the frame (the
// engine's key, character and mouse input plus injected events; components
// with a lower depth see them first), then a repaint pass that records what
// was drawn. The engine's own OnGUI call that follows is an Ignore pass.
// Rectangles are GUI coordinates: pixels from the top-left, y downwards.
class Gui {
 public:
  static void Label(const Rect& position, const std::string& text);
  // Drawn with a text style of the caller's: its size and name are recorded, its text colour
  // tints the text.
  static void Label(const Rect& position, const std::string& text, const GuiStyle& style);
  static void Box(const Rect& position, const std::string& text = {});
  static bool Button(const Rect& position, const std::string& text);
  static bool Toggle(const Rect& position, bool value, const std::string& text);
  // maxLength < 0: no limit.
  static std::string TextField(const Rect& position, const std::string& text, int maxLength = -1);
  static std::string PasswordField(const Rect& position, const std::string& password,
                                   char maskChar = '*', int maxLength = -1);
  static void DrawTexture(const Rect& position, const std::string& textureName);
  static Vector2 BeginScrollView(const Rect& position, const Vector2& scrollPosition,
                                 const Rect& viewRect);
  static void EndScrollView();
  static void BeginGroup(const Rect& position);
  static void EndGroup();

  static void SetNextControlName(const std::string& name);
  static void FocusControl(const std::string& name);
  static std::string GetNameOfFocusedControl();

  // Depth of the calling component's drawing: lower draws on top.
  static int depth();
  static void SetDepth(int depth);
  static bool enabled();
  static void SetEnabled(bool enabled);
  // Tints of what is drawn next: `color` for everything, `contentColor` for text.
  static Color color();
  static void SetColor(const Color& color);
  static Color contentColor();
  static void SetContentColor(const Color& color);

  // Height of a label's text wrapped to `width`.
  static float LabelHeight(const std::string& text, float width) {
    return GuiStyle::label().CalcHeight(text, width);
  }

  // What the last frame drew, back to front (higher depth first).
  static const std::vector<GuiControlRecord>& LastFrame();
  static const GuiControlRecord* FindControl(const std::string& name);
  // Queues an event for the next frame's passes.
  static void InjectEvent(const GuiEvent& event);
  // Take the engine's keyboard and mouse input as events (on by default).
  static void SetReadsEngineInput(bool reads);
  // Forgets focus, records and queued events (tests).
  static void Reset();

  // Runs the frame's passes; installed as the engine's GUI hook.
  static void RunFrame();
};

}  // namespace engine::ui
