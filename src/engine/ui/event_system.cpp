/*
 * Routes input to the UI. Enabled systems sit in a shared list whose last entry is the current
 * one, and only that one acts in Tick, where it updates its input modules, picks one and lets it
 * process. Raycasts walk the canvases' draw list, add the hits of the registered raycasters and
 * sort them together. A selection change sends its two events under a guard against nested
 * changes.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <utility>

#include "engine/core/component_cast.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_input_module.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/ui_runtime.h"

namespace engine::ui {
namespace {

std::vector<Ref<EventSystem>>& Systems() {
  static std::vector<Ref<EventSystem>> systems;
  return systems;
}

std::vector<std::pair<int, EventSystem::Raycaster>>& Raycasters() {
  static std::vector<std::pair<int, EventSystem::Raycaster>> raycasters;
  return raycasters;
}

}  // namespace

EventSystem* EventSystem::current() {
  auto& systems = Systems();
  // Entries whose system is gone are dropped first, so back() is a live one.
  std::erase_if(systems, [](const Ref<EventSystem>& r) { return !r; });
  return systems.empty() ? nullptr : systems.back().Get();
}

void EventSystem::Awake() { UiRuntime::EnsureInstalled(); }

void EventSystem::OnEnable() {
  auto& systems = Systems();
  // Removing its own entry first keeps the system listed once and moves it to the end when it is
  // enabled again.
  std::erase_if(systems, [this](const Ref<EventSystem>& r) { return !r || r.Get() == this; });
  systems.emplace_back(this);
}

void EventSystem::OnDisable() {
  std::erase_if(Systems(), [this](const Ref<EventSystem>& r) { return !r || r.Get() == this; });
  if (auto* m = currentModule_.Get()) m->DeactivateModule();
  // With no module remembered, the first Tick after enabling again activates one afresh.
  currentModule_ = nullptr;
}

void EventSystem::Start() {
  if (firstSelectedGameObject) SetSelectedGameObject(firstSelectedGameObject.Get());
}

void EventSystem::SetSelectedGameObject(SceneObject* selected) {
  if (selecting_) return;  // a select handler asked for another selection
  if (selected == selected_.Get()) return;
  // Held across both events, so a selection requested by a handler is dropped, not queued.
  selecting_ = true;
  BaseEventData data;
  ExecuteEvents::Execute<IDeselectHandler>(selected_.Get(), [&](auto& h) { h.OnDeselect(data); });
  // Changed between the two events: deselect handlers still find the old object selected, select
  // handlers find the new one.
  selected_ = selected;
  data.selectedObject = selected;
  ExecuteEvents::Execute<ISelectHandler>(selected, [&](auto& h) { h.OnSelect(data); });
  selecting_ = false;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  // Without a module, or with one that handles no pointers, the answer is false.
  auto* m = dynamic_cast<PointerInputModule*>(currentModule_.Get());
  return m && m->IsPointerOverGameObject(pointerId);
}

void EventSystem::Tick() {
  if (current() != this) return;
  std::vector<BaseInputModule*> modules;
  // Each enabled module is updated, not just the chosen one, before any is asked whether it wants
  // to take over.
  for (auto* m : Owner().GetComponents<BaseInputModule>())
    if (m->isActiveAndEnabled()) {
      m->UpdateModule();
      modules.push_back(m);
    }
  BaseInputModule* active = currentModule_.Get();
  // A module disabled since the last tick no longer counts as running, which lets the fallback
  // below replace it.
  if (active && !active->isActiveAndEnabled()) active = nullptr;
  BaseInputModule* wanted = nullptr;
  // Component order is the priority: the first module that asks wins, even over one already
  // running.
  for (auto* m : modules)
    if (m->IsModuleSupported() && m->ShouldActivateModule()) {
      wanted = m;
      break;
    }
  // When none asks, the running module stays. The first supported one steps in only if none is
  // running.
  if (!wanted && !active)
    for (auto* m : modules)
      if (m->IsModuleSupported()) {
        wanted = m;
        break;
      }
  if (wanted && wanted != active) {
    // The old module is deactivated before the new one starts, so their active periods do not
    // overlap.
    if (active) active->DeactivateModule();
    wanted->ActivateModule();
    active = wanted;
  }
  currentModule_ = active;
  if (active) active->Process();
}

std::vector<RaycastResult> EventSystem::RaycastAll(const Vector2& screenPosition) {
  PointerEventData data;
  data.position = screenPosition;
  return RaycastAll(data);
}

std::vector<RaycastResult> EventSystem::RaycastAll(const PointerEventData& data) {
  std::vector<RaycastResult> results;
  for (const Canvas::DrawnGraphic& drawn : Canvas::DrawList()) {
    Graphic* g = drawn.graphic;
    if (!g->raycastTarget) continue;
    Canvas* canvas = drawn.canvas;
    // A canvas without a GraphicRaycaster still takes hits; only a disabled one shuts its graphics
    // out.
    if (auto* raycaster = FirstComponentOf<GraphicRaycaster>(canvas->Owner());
        raycaster && !raycaster->enabled())
      continue;
    if (!CanvasGroup::AllowsRaycasts(g->Owner())) continue;
    const CanvasCamera* camera = canvas->eventCamera();
    if (!g->Raycast(data.position, camera)) continue;
    if (!RectMask2D::IsPointVisible(g->Owner(), data.position, camera)) continue;
    RaycastResult r;
    r.gameObject = &g->Owner();
    r.graphic = g;
    if (camera) r.camera = canvas->rootCanvas()->worldCamera;
    r.screenPosition = data.position;
    RectTransformUtility::ScreenPointToWorldPointInRectangle(g->rectTransform(), data.position,
                                                             camera, r.worldPosition);
    r.depth = g->depth();
    r.sortingOrder = drawn.order;
    r.renderRank = drawn.modeRank;
    results.push_back(r);
  }
  // The loop runs over a copy, so a raycaster may add or remove entries during its call without
  // breaking the iteration.
  for (auto& [id, raycaster] : std::vector(Raycasters())) raycaster(data, results);
  // Each key counts only when those before it tie: render rank 1 with order 0 beats rank 0 with
  // order 5. UI hits keep distance 0, so on a full tie they precede a raycaster's hit at a
  // positive distance. Hits equal in all four keys stay in the order they were gathered.
  std::stable_sort(results.begin(), results.end(),
                   [](const RaycastResult& a, const RaycastResult& b) {
                     if (a.renderRank != b.renderRank) return a.renderRank > b.renderRank;
                     if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
                     if (a.depth != b.depth) return a.depth > b.depth;
                     return a.distance < b.distance;
                   });
  return results;
}

int EventSystem::AddRaycaster(Raycaster raycaster) {
  // Ids start at 1 and are not handed out again after removal, so an old id does not remove a
  // later raycaster.
  static int nextId = 1;
  Raycasters().emplace_back(nextId, std::move(raycaster));
  return nextId++;
}

void EventSystem::RemoveRaycaster(int id) {
  std::erase_if(Raycasters(), [id](const auto& entry) { return entry.first == id; });
}

}  // namespace engine::ui
