/*
 * Turns a string into sizes for layout and one quad per line for the mesh, with TextMetrics
 * supplying the character measurements. The size queries and the mesh pass both start from
 * displayText(), so markup that is not drawn is not measured either. Wrapped lines are not stored:
 * each query and each mesh pass works them out again.
 */
#include "engine/ui/text.h"

#include "engine/ui/rect_transform.h"
#include "engine/ui/text_metrics.h"

namespace engine::ui {

void Text::SetText(const std::string& text) {
  // Setting an equal string costs no mesh or layout rebuild.
  if (text == text_) return;
  text_ = text;
  SetVerticesDirty();
  SetLayoutDirty();
}

void Text::SetFontSize(int size) {
  fontSize_ = size;
  SetVerticesDirty();
  SetLayoutDirty();
}

void Text::SetSupportRichText(bool value) {
  supportRichText_ = value;
  SetVerticesDirty();
}

std::string Text::displayText() const {
  return supportRichText_ ? TextMetrics::StripRichText(text_) : text_;
}

float Text::preferredWidth() const {
  return TextMetrics::PreferredSize(displayText(), fontSize_, lineSpacing).x;
}

float Text::preferredHeight() const {
  float width = 0;
  // Width stays 0, meaning no wrapping, when lines may overflow or there is no owner.
  if (horizontalOverflow == HorizontalWrapMode::Wrap && HasOwner())
    width = rectTransform().rect().width;
  return PreferredHeightForWidth(width);
}

float Text::PreferredHeightForWidth(float width) const {
  return TextMetrics::HeightForWidth(displayText(), fontSize_, width, lineSpacing);
}

void Text::OnPopulateMesh(VertexHelper& vh) {
  // One quad per shown line, aligned in the rectangle; enough for tests to see
  // where text sits without glyphs.
  vh.Clear();
  Rect r = GetPixelAdjustedRect();
  float wrap = horizontalOverflow == HorizontalWrapMode::Wrap ? r.width : 0;
  auto lines = TextMetrics::Wrap(displayText(), fontSize_, wrap);
  float lh = TextMetrics::LineHeight(fontSize_, lineSpacing);
  Vector2 align = AlignmentFraction(alignment);
  float total = lh * static_cast<float>(lines.size());
  // With height 100, total 40 and a middle anchor, top lies 60 * 0.5 = 30 below yMax.
  float top = r.yMax() - (r.height - total) * align.y;
  Color32 c = ToColor32(color_);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    float y1 = top - lh * static_cast<float>(i), y0 = y1 - lh;
    // The small slack keeps a last line that crosses the bottom edge by rounding alone.
    if (verticalOverflow == VerticalWrapMode::Truncate && y0 < r.yMin() - 1e-3f) break;
    float w = TextMetrics::Length(lines[i]) * TextMetrics::CharWidth(fontSize_);
    if (w <= 0) continue;
    float x0 = r.xMin() + (r.width - w) * align.x;
    std::array<UIVertex, 4> quad;
    Vector3 p[4] = {{x0, y0, 0}, {x0, y1, 0}, {x0 + w, y1, 0}, {x0 + w, y0, 0}};
    for (int k = 0; k < 4; ++k) {
      quad[k].position = p[k];
      quad[k].color = c;
    }
    vh.AddUIVertexQuad(quad);
  }
}

}  // namespace engine::ui
