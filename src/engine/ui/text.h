#pragma once

#include <string>

#include "engine/ui/layout_interfaces.h"
#include "engine/ui/mesh_graphic.h"
#include "engine/ui/text_anchor.h"

namespace engine::ui {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

// A text label measured with the toolkit's monospace metric (TextMetrics).
class Text : public MeshGraphic, public ILayoutElement {
 public:
  Text() { color_ = {50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1}; }

  const std::string& text() const { return text_; }
  void SetText(const std::string& text);
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size);
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool supportRichText() const { return supportRichText_; }
  void SetSupportRichText(bool value);
  float lineSpacing = 1;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  std::string fontName = "Default";

  // The text as shown: markup removed when rich text is on.
  std::string displayText() const;
  // Unwrapped size of the text.
  float preferredWidth() const override;
  // Height when wrapped to the current rectangle width (when wrapping).
  float preferredHeight() const override;
  float PreferredHeightForWidth(float width) const;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  std::string text_;
  int fontSize_ = 14;
  bool supportRichText_ = true;
};

}  // namespace engine::ui
