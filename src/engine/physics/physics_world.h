#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/contact_listener.h"
#include "engine/physics/ray_index.h"

class btCollisionWorld;
class btCollisionObject;
class btConvexShape;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;

namespace engine {

class Collider;

// The collision world behind the colliders: Bullet's broad phase and exact
// shape tests (no dynamics), the colliders' registration and the set of
// touching pairs kept from one fixed step to the next.
class PhysicsWorld {
 public:
  static PhysicsWorld& Get();
  ~PhysicsWorld();

  btCollisionWorld& world() { return *world_; }

  void Add(Collider& collider);
  // Takes the collider out; the pairs it was in end at once (exit events).
  void Remove(Collider& collider);
  // The collider's shape object changed: the broad phase must see it again.
  void Readd(Collider& collider);
  // The collider's placement changed: the broad phase and the ray index must see it.
  void Moved(Collider& collider);

  // Syncs the colliders when any transform changed since the last sync.
  void SyncIfMoved();
  void SyncAll();
  // Finds the touching pairs and delivers enter and exit events.
  void StepContacts();

  // The ray index over the colliders as they are now (rebuilt when anything moved).
  const RayIndex& Rays();

  std::size_t Count() const { return colliders_.size(); }
  const std::vector<Collider*>& colliders() const { return colliders_; }

  // Collision filter group of a layer.
  static int GroupOf(int layer);

 private:
  PhysicsWorld();
  struct Pair {
    Ref<Collider> a, b;  // a has the lower instance id
    bool trigger = false;
    bool entered = false;  // its enter went out: an exit is owed
    Vector3 point{0, 0, 0};
    Vector3 normalOnB{0, 0, 0};
  };
  using PairKey = std::pair<int, int>;
  void Deliver(const Pair& pair, bool enter);
  void Clear();

  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btCollisionWorld> world_;
  std::vector<Collider*> colliders_;
  std::map<PairKey, Pair> touching_;
  std::uint64_t syncedAt_ = ~std::uint64_t{0};
  RayIndex rays_;
  bool raysStale_ = true;
  bool stepping_ = false;
};

}  // namespace engine
