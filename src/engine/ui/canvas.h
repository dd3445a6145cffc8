#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas_camera.h"

namespace engine::ui {

class Graphic;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// The root of a UI tree. A root canvas in a screen-space mode spans the
// screen (Screen::width x height pixels divided by the scale factor) and
// follows its size every frame; a world-space canvas keeps its own rectangle.
class Canvas : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // A component that implements CanvasCamera (screen-space camera and world modes).
  Ref<Component> worldCamera;
  float planeDistance = 100;
  float scaleFactor = 1;
  float referencePixelsPerUnit = 100;
  int sortingOrder = 0;
  // A nested canvas sorts by its own order only when this is set.
  bool overrideSorting = false;
  bool pixelPerfect = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // The order it is drawn and hit by: its own, or its root's unless overridden.
  int renderOrder() const;
  Rect pixelRect() const;
  // The camera the canvas is seen through; null for overlay canvases and
  // for canvases whose camera is missing.
  const CanvasCamera* eventCamera() const;
  RectTransform& rectTransform() const;

  // Nearest enabled canvas on the object or its parents.
  static Canvas* FindFor(const SceneObject& object);
  // Canvas layout up to date now: root rectangles, layouts, rectangles, meshes.
  static void ForceUpdateCanvases();
  // Every visible graphic of the loaded scenes, drawn first to drawn last
  // (canvas order, then hierarchy order). Graphic::depth() is its index here.
  static std::vector<Graphic*> GraphicsInDrawOrder();
  // The same with each graphic's canvas (the nearest one), its root's mode rank (1 for
  // overlay) and the canvas's render order, so callers need not search the hierarchy again.
  struct DrawnGraphic {
    Graphic* graphic;
    Canvas* canvas;
    int modeRank;
    int order;
  };
  static std::vector<DrawnGraphic> DrawList();
  // Enabled, active root canvases in hierarchy order (scene order, then
  // sibling order). Kept as a registry, so UI work never walks whole scenes.
  static std::vector<Canvas*> RootCanvases();
  // Every active object below a root canvas (the canvases' own objects
  // included), in hierarchy order.
  template <class F>
  static void ForEachObjectInCanvases(F&& visit) {
    for (Canvas* root : RootCanvases()) {
      auto walk = [&](auto& self, SceneObject& o) -> void {
        if (!o.activeSelf()) return;
        visit(o);
        for (int i = 0; i < o.ChildCount(); ++i) self(self, *o.GetChild(i));
      };
      walk(walk, root->Owner());
    }
  }
  // Raised at the start of every canvas update.
  static Event<> willRenderCanvases;

  // Sizes a root screen-space canvas to the screen.
  void UpdateRootRect();
};

// Marks a canvas as hit by pointer raycasts; switching it off makes the
// canvas ignore the pointer. Canvases without one are hit as well.
class GraphicRaycaster : public Component {
 public:
  bool ignoreReversedGraphics = true;
};

}  // namespace engine::ui
