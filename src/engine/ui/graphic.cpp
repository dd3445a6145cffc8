/*
 * Keeps a cached mesh for each graphic and answers questions about its visibility, tint and hit
 * area. Setters only raise flags; mesh() does the work, rebuilding when the vertices are dirty or
 * the rectangle differs from the one recorded at the last build. The cross-fade tint is worked out
 * on demand from two colours and two times, so a running fade never dirties the mesh.
 */
#include "engine/ui/graphic.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine::ui {

void Graphic::SetColor(const Color& color) {
  if (color_ == color) return;
  color_ = color;
  SetVerticesDirty();
}

Canvas* Graphic::canvas() const { return HasOwner() ? Canvas::FindFor(Owner()) : nullptr; }

RectTransform& Graphic::rectTransform() const { return RectTransform::Of(Owner()); }

bool Graphic::IsVisible() const {
  if (!isActiveAndEnabled()) return false;
  Canvas* c = canvas();
  if (!c || !c->isActiveAndEnabled()) return false;
  // The fade tint multiplies the graphic's own alpha, so either one at zero hides it.
  return CanvasGroup::EffectiveAlpha(Owner()) > 0 && color_.a * canvasRendererColor().a > 0;
}

Rect Graphic::GetPixelAdjustedRect() const {
  Rect r = rectTransform().rect();
  Canvas* c = canvas();
  if (!c || !c->pixelPerfect || c->renderMode == RenderMode::WorldSpace) return r;
  // Rounds the edges, not the size: -10.4 to 10.4 becomes -10 to 10.
  return Rect::MinMax(std::round(r.xMin()), std::round(r.yMin()), std::round(r.xMax()),
                      std::round(r.yMax()));
}

void Graphic::SetAllDirty() {
  verticesDirty_ = true;
  materialDirty_ = true;
  layoutDirty_ = true;
}

const UiMesh& Graphic::mesh() {
  // Material and layout flags alone do not cause a rebuild here; a resize does, even with no flag
  // set.
  if (verticesDirty_ || !(rectTransform().rect() == lastRect_)) Rebuild();
  return mesh_;
}

void Graphic::Rebuild() {
  lastRect_ = rectTransform().rect();
  VertexHelper vh;
  OnPopulateMesh(vh);
  vh.FillMesh(mesh_);
  verticesDirty_ = false;
  materialDirty_ = false;
  layoutDirty_ = false;
  ++rebuildCount_;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  Rect r = GetPixelAdjustedRect();
  Color32 c = ToColor32(color_);
  vh.AddVert({r.xMin(), r.yMin(), 0}, c, {0, 0});
  vh.AddVert({r.xMin(), r.yMax(), 0}, c, {0, 1});
  vh.AddVert({r.xMax(), r.yMax(), 0}, c, {1, 1});
  vh.AddVert({r.xMax(), r.yMin(), 0}, c, {1, 0});
  // Corners run from bottom left through top left, so both triangles share the diagonal 0-2.
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
}

Color Graphic::canvasRendererColor() const {
  double now = fadeUnscaled_ ? Time::unscaledTime() : Time::time();
  // An empty interval must be caught before the division below. It also covers a graphic that was
  // never faded: both times are 0 and the tint is white.
  if (now >= fadeEnd_ || fadeEnd_ <= fadeStart_) return fadeTo_;
  float t = static_cast<float>((now - fadeStart_) / (fadeEnd_ - fadeStart_));
  return Color::Lerp(fadeFrom_, fadeTo_, t);
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale,
                             bool useAlpha, bool useRGB) {
  // Starting from the current tint lets a new fade take over halfway without a jump. Read it
  // before the fade fields change, since it is computed from them.
  Color now = canvasRendererColor();
  Color to = now;
  if (useRGB) to = {target.r, target.g, target.b, now.a};
  if (useAlpha) to.a = target.a;
  fadeFrom_ = now;
  fadeTo_ = to;
  fadeUnscaled_ = ignoreTimeScale;
  fadeStart_ = ignoreTimeScale ? Time::unscaledTime() : Time::time();
  fadeEnd_ = fadeStart_ + std::max(0.0f, duration);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  CrossFadeColor({1, 1, 1, alpha}, duration, ignoreTimeScale, true, false);
}

bool Graphic::Raycast(const Vector2& screenPoint, const CanvasCamera* camera) const {
  if (!RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), screenPoint, camera))
    return false;
  return IsRaycastLocationValid(screenPoint, camera);
}

}  // namespace engine::ui
