#pragma once

#include <string>
#include <type_traits>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/event_data.h"
#include "engine/ui/event_handlers.h"

namespace Core {

// The requirement check of every hover effect (diagnostics only): an object under a UI canvas
// needs nothing; one with a collider in its subtree needs a physics ray caster in the scene; one
// without any collider cannot receive pointer events.
void CheckHoverRequirements(const engine::SceneObject& object, const engine::Object* context);

// Base of the hover effects: takes the UI event system's pointer enter and exit on its own object
// and turns them into hover start and end while it is enabled and has a target. TTarget is the
// kind of target: engine::Transform (the target object's transform) or a UI component.
template <class TTarget>
class PointerHoverBehaviour : public engine::Component,
                              public engine::ui::IPointerEnterHandler,
                              public engine::ui::IPointerExitHandler {
  static constexpr bool kTransformTarget = std::is_same_v<TTarget, engine::Transform>;
  using TargetRef =
      std::conditional_t<kTransformTarget, engine::Ref<engine::SceneObject>, engine::Ref<TTarget>>;

 public:
  // Scene setting: the object (for a transform) or component acted on.
  TargetRef target;

  // The set target when alive, else the first of its kind on the object or its active children;
  // looked up on each read.
  TTarget* Target() const {
    if constexpr (kTransformTarget) {
      if (engine::SceneObject* object = target.Get()) return &object->GetTransform();
      return &Owner().GetTransform();
    } else {
      if (TTarget* set = target.Get()) return set;
      return Owner().template GetComponentInChildren<TTarget>();
    }
  }
  engine::Vector3 CurrentPointerExitPosition() const { return currentPointerExitPosition_; }
  engine::Vector3 PreviousPointerExitPosition() const { return previousPointerExitPosition_; }

  void OnPointerEnter(engine::ui::PointerEventData& /*eventData*/) override {
    if (enabled() && Target()) OnHoverStart();
  }
  void OnPointerExit(engine::ui::PointerEventData& eventData) override {
    if (!enabled() || !Target()) return;
    previousPointerExitPosition_ = currentPointerExitPosition_;
    currentPointerExitPosition_ = {eventData.position.x, eventData.position.y, 0};
    OnHoverEnd();
  }

 protected:
  virtual void OnAwake() {}
  virtual void OnStart() {}
  virtual void OnHoverStart() = 0;
  virtual void OnHoverEnd() = 0;

  void Awake() override {
    CheckHoverRequirements(Owner(), this);
    OnAwake();
  }
  void Start() override { OnStart(); }

 private:
  engine::Vector3 currentPointerExitPosition_{0, 0, 0};
  engine::Vector3 previousPointerExitPosition_{0, 0, 0};
};

}  // namespace Core
