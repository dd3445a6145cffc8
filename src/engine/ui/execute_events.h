#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/event_handlers.h"

namespace engine::ui {

// Sends events to the receivers on scene objects.
class ExecuteEvents {
 public:
  // True when an active, enabled component of the object receives H.
  template <class H>
  static bool CanHandle(const SceneObject* target) {
    if (!target || !target->activeInHierarchy()) return false;
    for (auto& c : target->Components())
      if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
    return false;
  }

  // Calls `call(handler)` on every receiver of H on the object; true when one ran.
  template <class H, class F>
  static bool Execute(SceneObject* target, F&& call) {
    if (!target || !target->activeInHierarchy()) return false;
    std::vector<Ref<Component>> receivers;
    for (auto& c : target->Components())
      if (dynamic_cast<H*>(c.get())) receivers.emplace_back(c.get());
    bool handled = false;
    for (auto& ref : receivers) {
      Component* c = ref.Get();
      if (!c || !c->isActiveAndEnabled()) continue;
      call(*dynamic_cast<H*>(c));
      handled = true;
    }
    return handled;
  }

  // The object itself or its nearest ancestor that receives H.
  template <class H>
  static SceneObject* GetEventHandler(SceneObject* root) {
    for (SceneObject* o = root; o; o = o->Parent())
      if (CanHandle<H>(o)) return o;
    return nullptr;
  }

  // Executes on the first object up the hierarchy that receives H; returns it.
  template <class H, class F>
  static SceneObject* ExecuteHierarchy(SceneObject* root, F&& call) {
    SceneObject* target = GetEventHandler<H>(root);
    if (target) Execute<H>(target, call);
    return target;
  }
};

}  // namespace engine::ui
