#include "engine/ui/canvas.h"

#include <algorithm>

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
  for (SceneObject* p = &o; p; p = p->Parent()) key.push_back(p->SiblingIndex());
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
    if (o->GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  for (SceneObject* o = Owner().Parent(); o; o = o->Parent())
    if (auto* c = o->GetComponent<Canvas>()) root = c;
  return root;
}

int Canvas::renderOrder() const {
  if (isRootCanvas() || overrideSorting) return sortingOrder;
  for (SceneObject* o = Owner().Parent(); o; o = o->Parent()) {
    auto* c = o->GetComponent<Canvas>();
    if (c && (c->overrideSorting || c->isRootCanvas())) return c->sortingOrder;
  }
  return sortingOrder;
}

Rect Canvas::pixelRect() const {
  return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

const CanvasCamera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  if (root->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
  return dynamic_cast<const CanvasCamera*>(root->worldCamera.Get());
}

RectTransform& Canvas::rectTransform() const { return RectTransform::Of(Owner()); }

Canvas* Canvas::FindFor(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->Parent())
    if (auto* c = o->GetComponent<Canvas>()) return c;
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
  rt.SetSizeDelta({w / scale, h / scale});
  Transform& t = GetTransform();
  const CanvasCamera* camera = eventCamera();
  if (renderMode == RenderMode::ScreenSpaceCamera && camera) {
    // The canvas fills the view at planeDistance in front of its camera.
    Vector3 centre = camera->ScreenToWorldPoint({w / 2, h / 2, planeDistance});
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

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() {
  struct Entry {
    Graphic* graphic;
    int modeRank;
    int order;
  };
  std::vector<Entry> entries;
  ForEachObjectInCanvases(
      [&](SceneObject& o) {
        for (Graphic* g : o.GetComponents<Graphic>()) {
          g->depth_ = -1;
          if (!g->isActiveAndEnabled()) continue;
          Canvas* c = FindFor(o);
          if (!c || !c->isActiveAndEnabled()) continue;
          // Overlay canvases are drawn over camera and world canvases.
          int rank = c->rootCanvas()->renderMode == RenderMode::ScreenSpaceOverlay ? 1 : 0;
          entries.push_back({g, rank, c->renderOrder()});
        }
      });
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.modeRank != b.modeRank ? a.modeRank < b.modeRank : a.order < b.order;
  });
  std::vector<Graphic*> out;
  out.reserve(entries.size());
  for (auto& e : entries) {
    e.graphic->depth_ = static_cast<int>(out.size());
    out.push_back(e.graphic);
  }
  return out;
}

}  // namespace engine::ui
