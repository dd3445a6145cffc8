#pragma once

#include "engine/core/math_types.h"

namespace engine {

class Collider;
class SceneObject;

// What a collision event tells about the other party.
struct Collision {
  Collider* collider = nullptr;       // the other object's collider
  SceneObject* gameObject = nullptr;  // the other collider's object
  Collider* thisCollider = nullptr;   // the receiving object's collider of the pair
  Vector3 point{0, 0, 0};             // a contact point (zero on exit)
  Vector3 normal{0, 0, 0};            // from the other collider towards this one
};

// Implemented by components that want to hear about their object's colliders
// touching others. Called in the fixed step (or at once when a touching
// collider leaves the world; see docs/architecture.md), on every component of
// the object that implements it, enabled or not, in component order.
class ContactListener {
 public:
  virtual ~ContactListener() = default;
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
};

}  // namespace engine
