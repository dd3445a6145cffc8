/*
 * Builds the mesh of a sprite: one quad for plain, horizontal and vertical fills, and a triangle
 * fan for radial ones. Setters store a value and mark the graphic dirty, and OnPopulateMesh later
 * reads them all together. Texture, size and aspect questions go through activeSprite(), so an
 * override sprite replaces the normal one everywhere. DrawingRect() settles the area first, and
 * fills then cut into that area, not the full rectangle.
 */
#include "engine/ui/image.h"

#include <cmath>
#include <numbers>

#include "engine/ui/rect_transform.h"

namespace engine::ui {

void Image::SetSprite(SpritePtr sprite) {
  sprite_ = std::move(sprite);
  SetAllDirty();
}

void Image::SetSpriteByName(const std::string& name) {
  if (name.empty()) {
    SetSprite(nullptr);
    return;
  }
  Sprite s;
  s.name = name;
  s.textureName = name;
  // A sprite known only by name gets a square 100 by 100 size, which native size and aspect
  // fitting then use.
  s.rect = {0, 0, 100, 100};
  SetSprite(std::make_shared<const Sprite>(std::move(s)));
}

void Image::SetOverrideSprite(SpritePtr sprite) {
  overrideSprite_ = std::move(sprite);
  SetAllDirty();
}

void Image::SetType(Type type) {
  type_ = type;
  SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
  // Clamping before the comparison means that setting 3 on a full image changes nothing and causes
  // no rebuild.
  amount = std::clamp(amount, 0.0f, 1.0f);
  if (amount == fillAmount_) return;
  fillAmount_ = amount;
  SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod method) {
  fillMethod_ = method;
  SetVerticesDirty();
}

void Image::SetPreserveAspect(bool value) {
  preserveAspect_ = value;
  SetVerticesDirty();
}

std::string Image::mainTextureName() const {
  const SpritePtr& s = activeSprite();
  if (!s) return MeshGraphic::mainTextureName();
  return s->textureName.empty() ? s->name : s->textureName;
}

Vector2 Image::mainTextureSize() const {
  const SpritePtr& s = activeSprite();
  return s ? s->rect.size() : MeshGraphic::mainTextureSize();
}

void Image::SetNativeSize() {
  const SpritePtr& s = activeSprite();
  if (!s || !HasOwner()) return;
  RectTransform& r = rectTransform();
  // Bringing the anchors together first makes the size delta the full size, not an addition to a
  // stretched span.
  r.SetAnchorMax(r.anchorMin());
  r.SetSizeDelta(s->rect.size());
}

float Image::preferredWidth() const {
  const SpritePtr& s = activeSprite();
  return s ? s->rect.width : 0;
}

float Image::preferredHeight() const {
  const SpritePtr& s = activeSprite();
  return s ? s->rect.height : 0;
}

Rect Image::DrawingRect() const {
  Rect r = GetPixelAdjustedRect();
  const SpritePtr& s = activeSprite();
  // The size checks also protect the two divisions below from a zero height.
  if (!preserveAspect_ || !s || s->rect.width <= 0 || s->rect.height <= 0 || r.height == 0)
    return r;
  float spriteRatio = s->rect.width / s->rect.height;
  float rectRatio = r.width / r.height;
  Vector2 p = rectTransform().pivot();
  // A sprite wider than the rectangle keeps the full width and loses height. For 200 by 100 in a
  // 100 by 100 rectangle, h is 50, and a pivot of 0.5 puts 25 of the spare height below it.
  if (spriteRatio > rectRatio) {
    float h = r.width / spriteRatio;
    return {r.x, r.y + (r.height - h) * p.y, r.width, h};
  }
  // Otherwise the height is kept: a 50 by 100 sprite in a 200 by 100 rectangle becomes 50 wide,
  // and the pivot shares out the other 150.
  float w = r.height * spriteRatio;
  return {r.x + (r.width - w) * p.x, r.y, w, r.height};
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  Rect r = DrawingRect();
  Color32 c = ToColor32(color_);
  // Sliced and Tiled take this branch too and give the same full quad as Simple.
  if (type_ != Type::Filled || fillMethod_ == FillMethod::Horizontal ||
      fillMethod_ == FillMethod::Vertical) {
    float x0 = r.xMin(), x1 = r.xMax(), y0 = r.yMin(), y1 = r.yMax();
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (type_ == Type::Filled) {
      // Nothing is added after Clear(), so an empty fill leaves an empty mesh.
      if (fillAmount_ <= 0) return;
      bool fromEnd = fillOrigin == 1;
      if (fillMethod_ == FillMethod::Horizontal) {
        // Position and texture coordinate are cut by the same fraction, so the sprite is cropped
        // and not squeezed. At 0.25 from the end of a 200 wide bar, x0 is x1 - 50 and u0 is 0.75.
        float w = r.width * fillAmount_;
        if (fromEnd)
          x0 = x1 - w, u0 = 1 - fillAmount_;
        else
          x1 = x0 + w, u1 = fillAmount_;
      } else {
        float h = r.height * fillAmount_;
        if (fromEnd)
          y0 = y1 - h, v0 = 1 - fillAmount_;
        else
          y1 = y0 + h, v1 = fillAmount_;
      }
    }
    vh.AddVert({x0, y0, 0}, c, {u0, v0});
    vh.AddVert({x0, y1, 0}, c, {u0, v1});
    vh.AddVert({x1, y1, 0}, c, {u1, v1});
    vh.AddVert({x1, y0, 0}, c, {u1, v0});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
    return;
  }
  // Radial fills: a fan around the rectangle's centre (Radial360), bottom
  // centre (Radial180) or bottom-left corner (Radial90), one segment per 10 degrees.
  if (fillAmount_ <= 0) return;
  float span = fillMethod_ == FillMethod::Radial90    ? std::numbers::pi_v<float> / 2
               : fillMethod_ == FillMethod::Radial180 ? std::numbers::pi_v<float>
                                                      : 2 * std::numbers::pi_v<float>;
  Vector2 centre = fillMethod_ == FillMethod::Radial90    ? Vector2(r.xMin(), r.yMin())
                   : fillMethod_ == FillMethod::Radial180 ? Vector2(r.center().x, r.yMin())
                                                          : r.center();
  // Angles run counter-clockwise from the right. Radial180 starts pointing left, the other two
  // start pointing up, and a clockwise fill makes the sweep negative.
  float start = fillMethod_ == FillMethod::Radial360   ? std::numbers::pi_v<float> / 2
                : fillMethod_ == FillMethod::Radial180 ? std::numbers::pi_v<float>
                                                       : std::numbers::pi_v<float> / 2;
  float sweep = span * fillAmount_ * (fillClockwise ? -1.0f : 1.0f);
  // Rounding up keeps each step within the limit; half a turn gives 19 segments, as 0.1745 is
  // slightly under ten degrees.
  int segments = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / 0.1745f)));
  // The diagonal reaches the border or beyond from each of the three centres, so clamping always
  // lands rim points on an edge.
  float radius = std::hypot(r.width, r.height);
  auto clampToRect = [&](Vector2 p) {
    return Vector2(std::clamp(p.x, r.xMin(), r.xMax()), std::clamp(p.y, r.yMin(), r.yMax()));
  };
  auto uv = [&](Vector2 p) {
    // A rectangle with no width or height would divide by zero here.
    return Vector2(r.width ? (p.x - r.xMin()) / r.width : 0,
                   r.height ? (p.y - r.yMin()) / r.height : 0);
  };
  vh.AddVert({centre.x, centre.y, 0}, c, uv(centre));
  for (int i = 0; i <= segments; ++i) {
    float a = start + sweep * static_cast<float>(i) / static_cast<float>(segments);
    Vector2 p = clampToRect(centre + radius * Vector2(std::cos(a), std::sin(a)));
    vh.AddVert({p.x, p.y, 0}, c, uv(p));
    // Vertex 0 is the centre and rim point i is vertex i + 1, so the first rim point has no
    // earlier one to join.
    if (i > 0) vh.AddTriangle(0, i, i + 1);
  }
}

}  // namespace engine::ui
