#pragma once

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

namespace Core {

// Hears colliders entering and leaving a trigger volume.
class ITriggerEventHandler {
 public:
  virtual ~ITriggerEventHandler() = default;
  virtual void OnTriggerEnter(engine::Collider& other) = 0;
  virtual void OnTriggerExit(engine::Collider& other) = 0;
};

// Marks the component that compound trigger parts report to.
class ICompoundTrigger : public ITriggerEventHandler {};

// Told when its object enters or leaves a compound trigger; `originalEventSource` is the compound
// trigger's object.
class ITriggerEventPipe {
 public:
  virtual ~ITriggerEventPipe() = default;
  virtual void OnTriggerEnter(engine::Collider& other,
                              engine::SceneObject* originalEventSource) = 0;
  virtual void OnTriggerExit(engine::Collider& other, engine::SceneObject* originalEventSource) = 0;
};

}  // namespace Core
