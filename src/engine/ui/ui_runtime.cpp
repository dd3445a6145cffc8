/*
 * Runs the UI's work for one frame from a hook in the Gui phase. Each step reads what the one
 * before it settled: scale factors, root rectangles, layouts, child rectangles, then meshes.
 */
#include "engine/ui/ui_runtime.h"

#include "engine/core/component_cast.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_utility.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

void UiRuntime::EnsureInstalled() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Engine::AddHook(FramePhase::Gui, [] { UpdateCanvases(); });
}

void UiRuntime::UpdateCanvases() {
  Canvas::willRenderCanvases.Invoke();
  std::vector<Canvas*> canvases = Canvas::RootCanvases();
  if (canvases.empty()) return;
  for (Canvas* c : canvases) {
    if (auto* scaler = c->GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled())
      c->scaleFactor = scaler->ComputeScaleFactor();
    c->UpdateRootRect();
  }
  LayoutRebuilder::RebuildAll();
  // Pre-order: every parent rectangle is current before its children.
  std::vector<Ref<RectTransform>> resized;
  Canvas::ForEachObjectInCanvases([&](SceneObject& o) {
    auto* r = FirstComponentOf<RectTransform>(o);
    if (!r) return;
    r->Sync();
    Vector2 size = r->rect().size();
    if (size != r->reportedSize_) {
      // A negative width marks a rectangle that has not been reported yet; its first size is
      // stored without raising the event.
      bool first = r->reportedSize_.x < 0;
      r->reportedSize_ = size;
      if (!first) resized.emplace_back(r);
    }
  });
  // Events wait until the walk is over, as a listener may change the tree or destroy a rectangle
  // still in the list.
  for (auto& r : resized)
    if (r) r->dimensionsChanged.Invoke();
  for (Graphic* g : Canvas::GraphicsInDrawOrder()) g->mesh();
}

}  // namespace engine::ui
