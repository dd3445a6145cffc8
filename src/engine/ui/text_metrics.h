#pragma once

#include <string>
#include <vector>

#include "engine/core/math_types.h"

namespace engine::ui {

// The one text metric of the headless toolkit: a monospace font whose glyphs
// are half the font size wide and whose lines are 1.2 font sizes high. Both the
// retained toolkit and the immediate-mode GUI measure with it, so layouts that
// depend on text size are deterministic.
class TextMetrics {
 public:
  static float CharWidth(int fontSize) { return fontSize * 0.5f; }
  static float LineHeight(int fontSize, float lineSpacing = 1.0f) {
    return fontSize * 1.2f * lineSpacing;
  }
  // Code points of UTF-8 text.
  static int Length(const std::string& text);
  // Drops the markup tags <b>, <i>, <size=..>, <color=..>, <material=..> and their closing forms.
  static std::string StripRichText(const std::string& text);
  // Lines after breaking at '\n' and, when width > 0, at word boundaries (long words are cut).
  static std::vector<std::string> Wrap(const std::string& text, int fontSize, float width);
  // Width of the longest line and height of all lines, without wrapping.
  static Vector2 PreferredSize(const std::string& text, int fontSize, float lineSpacing = 1.0f);
  // Height of the text wrapped to `width`.
  static float HeightForWidth(const std::string& text, int fontSize, float width,
                              float lineSpacing = 1.0f);
};

// UTF-8 helpers for editing fields.
std::string Utf8DropLast(const std::string& text);
std::string Utf8Truncate(const std::string& text, int codePoints);
std::vector<std::string> Utf8Split(const std::string& text);  // one entry per code point

}  // namespace engine::ui
