#include "engine/ui/canvas_group.h"

#include "engine/core/component_cast.h"
#include "engine/core/scene_object.h"

namespace engine::ui {
namespace {

// Visits the enabled groups from the object up, stopping after one that
// ignores its parents; `visit` returns false to stop early.
template <class F>
void ForEachGroup(const SceneObject& object, F&& visit) {
  for (const SceneObject* o = &object; o; o = o->Parent()) {
    bool stop = false;
    for (const auto& c : o->Components()) {
      CanvasGroup* g = ComponentAs<CanvasGroup>(c.get());
      if (!g || !g->enabled()) continue;
      if (!visit(*g)) return;
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}

// The nearest groups decide: a refusing group stops the walk.
bool AllGroupsAllow(const SceneObject& object, bool CanvasGroup::*flag) {
  bool allowed = true;
  ForEachGroup(object, [&](CanvasGroup& g) {
    allowed = g.*flag;
    return allowed;
  });
  return allowed;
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
  return AllGroupsAllow(object, &CanvasGroup::interactable);
}

bool CanvasGroup::AllowsRaycasts(const SceneObject& object) {
  return AllGroupsAllow(object, &CanvasGroup::blocksRaycasts);
}

}  // namespace engine::ui
