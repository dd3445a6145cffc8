/*
 * Tracks enabled canvases, fits root ones to the screen and lists visible graphics in drawing
 * order. Enabling adds a canvas to a static list, and disabling or destroying removes it;
 * RootCanvases filters and sorts that list, and DrawList walks down from each result. Root status
 * is worked out from the parents at each query, so no flag has to be kept in step with
 * reparenting. Listing has a side effect: DrawList renumbers the depth of the graphics it visits.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/component_cast.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_runtime.h"

namespace engine::ui {

Event<> Canvas::willRenderCanvases;

void Canvas::Awake() {
  UiRuntime::EnsureInstalled();
  RectTransform::Of(Owner());
  UpdateRootRect();
}

namespace {
std::vector<Canvas*>& LiveCanvases() {
  static std::vector<Canvas*> live;
  return live;
}

// Position of an object in the loaded hierarchy: scene index, then the
// sibling indices from its root down.
std::vector<int> HierarchyKey(SceneObject& o) {
  std::vector<int> key;
  // Collected leaf first and reversed below: sibling index 2 under a root of index 1 in scene 0
  // ends up as {0, 1, 2}.
  for (SceneObject* p = &o; p; p = p->Parent()) key.push_back(p->SiblingIndex());
  // Default for an object whose scene isn't among the loaded ones: one past the last index, so it
  // sorts after the rest.
  int scene = Scenes::sceneCount();
  for (int i = 0; i < Scenes::sceneCount(); ++i)
    if (Scenes::GetSceneAt(i) == o.GetScene()) scene = i;
  key.push_back(scene);
  std::reverse(key.begin(), key.end());
  return key;
}
}  // namespace

void Canvas::OnEnable() {
  auto& live = LiveCanvases();
  // The check keeps one entry per canvas; a duplicate would make DrawList list its graphics twice.
  if (std::find(live.begin(), live.end(), this) == live.end()) live.push_back(this);
}

void Canvas::OnDisable() { std::erase(LiveCanvases(), this); }

void Canvas::OnDestroy() { std::erase(LiveCanvases(), this); }

std::vector<Canvas*> Canvas::RootCanvases() {
  std::vector<std::pair<std::vector<int>, Canvas*>> keyed;
  for (Canvas* c : LiveCanvases()) {
    if (c->HasOwner() && c->Owner().activeInHierarchy() && c->isRootCanvas())
      keyed.emplace_back(HierarchyKey(c->Owner()), c);
  }
  std::sort(keyed.begin(), keyed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Canvas*> out;
  out.reserve(keyed.size());
  for (auto& [key, c] : keyed) out.push_back(c);
  return out;
}

bool Canvas::isRootCanvas() const {
  for (SceneObject* o = Owner().Parent(); o; o = o->Parent())
    if (FirstComponentOf<Canvas>(*o)) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  // No early exit: a canvas found higher up replaces the one before, leaving the topmost.
  for (SceneObject* o = Owner().Parent(); o; o = o->Parent())
    if (auto* c = FirstComponentOf<Canvas>(*o)) root = c;
  return root;
}

int Canvas::renderOrder() const {
  if (isRootCanvas() || overrideSorting) return sortingOrder;
  // Stops at the nearest ancestor that overrides sorting or is the root: below a root of order 1
  // and an overriding canvas of order 3, the answer is 3.
  for (SceneObject* o = Owner().Parent(); o; o = o->Parent()) {
    auto* c = FirstComponentOf<Canvas>(*o);
    if (c && (c->overrideSorting || c->isRootCanvas())) return c->sortingOrder;
  }
  return sortingOrder;
}

Rect Canvas::pixelRect() const {
  return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

// The root's mode and camera count, even for a nested canvas. The cast also gives null when the
// component doesn't implement CanvasCamera.
const CanvasCamera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  if (root->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
  return dynamic_cast<const CanvasCamera*>(root->worldCamera.Get());
}

RectTransform& Canvas::rectTransform() const { return RectTransform::Of(Owner()); }

Canvas* Canvas::FindFor(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->Parent())
    if (auto* c = FirstComponentOf<Canvas>(*o)) return c;
  return nullptr;
}

void Canvas::ForceUpdateCanvases() { UiRuntime::UpdateCanvases(); }

void Canvas::UpdateRootRect() {
  if (!HasOwner() || !isRootCanvas() || renderMode == RenderMode::WorldSpace) return;
  RectTransform& rt = rectTransform();
  float scale = scaleFactor > 0 ? scaleFactor : 1.0f;
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  rt.SetAnchorMin({0, 0});
  rt.SetAnchorMax({0, 0});
  rt.SetPivot({0.5f, 0.5f});
  // Size times scale must equal the screen: at 800 pixels and scale 2 the rectangle is 400 units
  // wide, and the local scale set below brings it back to 800.
  rt.SetSizeDelta({w / scale, h / scale});
  Transform& t = GetTransform();
  const CanvasCamera* camera = eventCamera();
  if (renderMode == RenderMode::ScreenSpaceCamera && camera) {
    // The canvas fills the view at planeDistance in front of its camera.
    Vector3 centre = camera->ScreenToWorldPoint({w / 2, h / 2, planeDistance});
    // Two points one pixel apart at the same depth give the world size of a pixel there, which
    // makes the canvas fill the view at any planeDistance.
    Vector3 a = camera->ScreenToWorldPoint({0, h / 2, planeDistance});
    Vector3 b = camera->ScreenToWorldPoint({1, h / 2, planeDistance});
    float unitsPerPixel = glm::length(b - a);
    t.SetRotation(worldCamera->GetTransform().rotation());
    t.SetLocalScale(Vector3(unitsPerPixel * scale));
    t.SetPosition(centre);
  } else {
    t.SetRotation(Quaternion(1, 0, 0, 0));
    t.SetLocalScale(Vector3(scale));
    t.SetPosition({w / 2, h / 2, 0});
  }
  rt.ForceUpdateRectTransforms();
}

std::vector<Canvas::DrawnGraphic> Canvas::DrawList() {
  std::vector<DrawnGraphic> entries;
  // One walk per root, carrying down what each graphic needs of its canvases: the nearest one
  // (the first canvas of the nearest object that has one), the root's mode and the order in
  // effect (a canvas's own when it is the root or overrides sorting, else its parents').
  for (Canvas* root : RootCanvases()) {
    Canvas* top = FirstComponentOf<Canvas>(root->Owner());
    const int rank = top && top->renderMode == RenderMode::ScreenSpaceOverlay ? 1 : 0;
    auto walk = [&](auto& self, SceneObject& o, Canvas* nearest, int order) -> void {
      if (!o.activeSelf()) return;
      if (Canvas* own = FirstComponentOf<Canvas>(o)) {
        nearest = own;
        if (&o == &root->Owner() || own->overrideSorting) order = own->sortingOrder;
      }
      ForEachComponentOf<Graphic>(o, [&](Graphic& g) {
        // Reset before the checks, so a visited graphic that isn't drawn ends with -1 instead of
        // an old index.
        g.depth_ = -1;
        if (!g.isActiveAndEnabled()) return;
        if (!nearest || !nearest->isActiveAndEnabled()) return;
        // Overlay canvases are drawn over camera and world canvases.
        entries.push_back({&g, nearest, rank, order});
      });
      for (int i = 0; i < o.ChildCount(); ++i) self(self, *o.GetChild(i), nearest, order);
    };
    walk(walk, root->Owner(), nullptr, root->sortingOrder);
  }
  // Stability matters: graphics of equal rank and order must stay in walk order, parents before
  // children. Rank goes first, so an overlay canvas of order 0 still lands after a camera canvas
  // of order 5.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const DrawnGraphic& a, const DrawnGraphic& b) {
                     return a.modeRank != b.modeRank ? a.modeRank < b.modeRank : a.order < b.order;
                   });
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i].graphic->depth_ = static_cast<int>(i);
  return entries;
}

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() {
  std::vector<DrawnGraphic> entries = DrawList();
  std::vector<Graphic*> out;
  out.reserve(entries.size());
  for (const DrawnGraphic& e : entries) out.push_back(e.graphic);
  return out;
}

}  // namespace engine::ui
