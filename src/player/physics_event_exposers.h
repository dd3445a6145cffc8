#pragma once

#include <nlohmann/json_fwd.hpp>

#include "app/trigger_events.h"
#include "engine/core/component.h"
#include "engine/physics/contact_listener.h"
#include "foundation/scene_object_filter.h"

namespace Core {

// A scene's {"ref": path} to an object with a scene object filter; null, with an error naming the
// reader, when it names none.
Utilities::SceneObjectFilterBase* FilterFromScene(const nlohmann::json& value,
                                                  const engine::Component& reader);

// Turns its object's trigger contacts into the scene-wired events of `TriggerEvents`. While
// disabled it raises nothing.
class TriggerEventExposer : public engine::Component, public engine::ContactListener {
 public:
  // Scene settings. The filter is asked only when onlyTriggeredByPlayer is off.
  Core::TriggerEvents triggerEvents;
  bool useFilter = false;
  engine::Ref<Utilities::SceneObjectFilterBase> filter;
  bool isDebugEnabled = false;
  bool onlyTriggeredByPlayer = false;

  Core::TriggerEvents& TriggerEvents() { return triggerEvents; }

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 protected:
  // Says so when the object has no trigger collider; works on either way.
  void Start() override;

 private:
  void Handle(engine::Collider& other, bool entering);
};

// Turns its object's collisions into the scene-wired events of `CollisionEvents`, enabled or not.
class CollisionEventExposer : public engine::Component, public engine::ContactListener {
 public:
  Core::CollisionEvents collisionEvents;
  bool useFilter = false;
  engine::Ref<Utilities::SceneObjectFilterBase> filter;
  bool isDebugEnabled = false;

  Core::CollisionEvents& CollisionEvents() { return collisionEvents; }

  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionExit(const engine::Collision& collision) override;

 private:
  void Handle(const engine::Collision& collision, bool entering);
};

}  // namespace Core
