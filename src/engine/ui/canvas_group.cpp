#include "engine/ui/canvas_group.h"

#include "engine/core/scene_object.h"

namespace engine::ui {
namespace {

// Visits the enabled groups from the object up, stopping after one that
// ignores its parents; `visit` returns false to stop early.
template <class F>
void ForEachGroup(const SceneObject& object, F&& visit) {
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    bool stop = false;
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!visit(*g)) return;
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
  float alpha = 1;
  ForEachGroup(object, [&](CanvasGroup& g) {
    alpha *= g.alpha;
    return true;
  });
  return alpha;
}

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
  bool allowed = true;
  ForEachGroup(object, [&](CanvasGroup& g) {
    allowed = g.interactable;
    return allowed;
  });
  return allowed;
}

bool CanvasGroup::AllowsRaycasts(const SceneObject& object) {
  bool allowed = true;
  ForEachGroup(object, [&](CanvasGroup& g) {
    allowed = g.blocksRaycasts;
    return allowed;
  });
  return allowed;
}

}  // namespace engine::ui
