#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math_types.h"

namespace engine {

// A text label drawn as a mesh in the world or on a panel, apart from the UI toolkit's texts.
// Data only: nothing is drawn; what it holds is what a viewer would read.
class TextMesh : public Component {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  const Color& color() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }
  float fontSize = 36;

  // Shown when active and not fully transparent.
  bool IsVisible() const;

 private:
  std::string text_;
  Color color_ = Color::White();
};

}  // namespace engine
