#pragma once

#include <algorithm>

#include "engine/core/math_types.h"

namespace Core::Gui {

// The outlines a soft shadow is drawn between: full colour inside `inner`, clear at `outer`, the
// fade band twice the blur wide and centred on `spread` (the element's rectangle offset and grown
// by the spread).
struct ShadowGeometry {
  engine::Rect spread;
  engine::Rect inner;
  engine::Rect outer;
  // min(width, height) of the element plus twice the spread: the largest blur is half of it.
  float size = 0;

  // Clamps `blur` to 0..size/2 in place (the shadows store the clamped value), then derives the
  // outlines. +y of the offset moves the shadow down.
  static ShadowGeometry Of(const engine::Rect& rect, const engine::Vector2& offset, float& blur,
                           float spreadBy);
  // The same colour fully transparent: the outer edge of the fade.
  static engine::Color ClearOf(const engine::Color& color) {
    return engine::Color(color.r, color.g, color.b, 0);
  }
};

inline ShadowGeometry ShadowGeometry::Of(const engine::Rect& rect, const engine::Vector2& offset,
                                         float& blur, float spreadBy) {
  ShadowGeometry g;
  g.size = std::min(rect.width, rect.height) + 2 * spreadBy;
  const float limit = g.size * 0.5f;
  if (blur < 0) {
    blur = 0;
  } else if (blur > limit) {
    blur = limit;
  }
  g.spread = engine::Rect(rect.x + offset.x - spreadBy, rect.y - offset.y - spreadBy,
                          rect.width + 2 * spreadBy, rect.height + 2 * spreadBy);
  g.inner = engine::Rect(g.spread.x + blur, g.spread.y + blur, g.spread.width - 2 * blur,
                         g.spread.height - 2 * blur);
  g.outer = engine::Rect(g.inner.x - 2 * blur, g.inner.y - 2 * blur, g.inner.width + 4 * blur,
                         g.inner.height + 4 * blur);
  return g;
}

}  // namespace Core::Gui
