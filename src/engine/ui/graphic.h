#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/ui/canvas_camera.h"
#include "engine/ui/vertex_helper.h"

namespace engine::ui {

class Canvas;
class RectTransform;

// Base of everything a canvas draws. Nothing is drawn: the graphic keeps its
// colour, its mesh (rebuilt when marked dirty or when its rectangle changed)
// and takes part in pointer raycasts.
class Graphic : public Component {
 public:
  const Color& color() const { return color_; }
  void SetColor(const Color& color);
  bool raycastTarget = true;
  std::string materialName;

  Canvas* canvas() const;
  RectTransform& rectTransform() const;
  // Index in the draw order of the last canvas update (-1: not drawn).
  int depth() const { return depth_; }
  // Drawn this frame: active, enabled, under an enabled canvas, not faded out
  // by canvas groups and with a visible colour.
  bool IsVisible() const;
  Rect GetPixelAdjustedRect() const;

  void SetAllDirty();
  void SetVerticesDirty() { verticesDirty_ = true; }
  void SetMaterialDirty() { materialDirty_ = true; }
  void SetLayoutDirty() { layoutDirty_ = true; }
  bool verticesDirty() const { return verticesDirty_; }
  // The mesh, rebuilt first when it is out of date.
  const UiMesh& mesh();
  void Rebuild();
  // How many times the mesh was built (tests check that clean graphics are not rebuilt).
  int rebuildCount() const { return rebuildCount_; }

  // Tints the graphic over time without changing `color` (state transitions).
  void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha,
                      bool useRGB = true);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  Color canvasRendererColor() const;

  // Hit test at a screen point: inside the rectangle and accepted by
  // IsRaycastLocationValid.
  bool Raycast(const Vector2& screenPoint, const CanvasCamera* camera) const;
  virtual bool IsRaycastLocationValid(const Vector2& /*screenPoint*/,
                                      const CanvasCamera* /*camera*/) const {
    return true;
  }

  void OnEnable() override { SetAllDirty(); }
  void OnDisable() override { SetAllDirty(); }

 protected:
  // Fills the mesh; the default is one quad over the rectangle in `color`.
  virtual void OnPopulateMesh(VertexHelper& vh);

  Color color_ = Color::White();

 private:
  friend class Canvas;
  int depth_ = -1;
  bool verticesDirty_ = true;
  bool materialDirty_ = true;
  bool layoutDirty_ = true;
  int rebuildCount_ = 0;
  Rect lastRect_{};
  UiMesh mesh_;
  // Cross-fade: from `fadeFrom_` to `fadeTo_` between the two times.
  Color fadeFrom_ = Color::White(), fadeTo_ = Color::White();
  double fadeStart_ = 0, fadeEnd_ = 0;
  bool fadeUnscaled_ = true;
};

}  // namespace engine::ui
