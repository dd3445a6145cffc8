/*
 * Keeps a Bullet collision world in step with the scene's colliders, answers ray and sphere
 * queries, and turns contact manifolds into enter and exit calls on listeners. Rays go through a
 * separate index that is rebuilt on the next query once it is marked stale; overlaps and contacts
 * use Bullet itself. These paths first sync the colliders if the transform change count has moved.
 * Each contact step compares the pairs found now with those kept from the last one, and a flag on
 * every pair ties its exit to an enter that was sent. Listeners may change the world while they
 * run, so pairs are copied or looked up again around each delivery.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/kinematic_body.h"
#include "engine/physics/physics.h"

namespace engine {
namespace {

// Shapes closer than this count as touching: less than a character's skin, so
// a body walking on a floor does not touch it on and off.
constexpr float kContactOffset = 0.004f;
// Rays are cut to this length: Bullet's ray tests lose precision far beyond.
constexpr float kLongestRay = 100000.0f;

// The user pointer must hold exactly a Collider*, because a cast from void* adjusts nothing. An
// object that never had one set, such as the probe in OverlapSphere, gives null.
Collider* ColliderOf(const btCollisionObject* object) {
  return object ? static_cast<Collider*>(object->getUserPointer()) : nullptr;
}

// Layer 5 tests bit 32 of the mask, and a mask of -1 lets every layer through. The & 31 keeps the
// shift defined for any layer number.
bool Accepts(const Collider* c, std::int32_t layerMask, QueryTriggerInteraction triggers) {
  if (!c || !c->InWorld()) return false;
  const std::uint32_t bit = 1u << (static_cast<unsigned>(c->layer()) & 31u);
  if ((static_cast<std::uint32_t>(layerMask) & bit) == 0) return false;
  return triggers == QueryTriggerInteraction::Collide || !c->isTrigger();
}

// Parts of one body do not touch each other: the same object, or one object
// below the other.
bool SameBody(const Collider& a, const Collider& b) {
  const SceneObject& oa = a.Owner();
  const SceneObject& ob = b.Owner();
  return &oa == &ob || oa.IsChildOf(ob) || ob.IsChildOf(oa);
}

// Pairs are only reported where one side moves (see KinematicBody).
bool Moves(const Collider& c) {
  if (dynamic_cast<const CharacterController*>(&c)) return true;
  return c.Owner().GetComponentInParent<KinematicBody>(true) != nullptr;
}

// Collects the listeners before any is called, so a callback that changes the component list
// cannot upset the loop in Deliver.
void ListenersOf(Collider& collider, std::vector<Ref<Component>>& out) {
  out.clear();
  for (const auto& c : collider.Owner().Components())
    if (dynamic_cast<ContactListener*>(c.get())) out.emplace_back(c.get());
}

struct RayHitFilter {
  std::int32_t mask;
  QueryTriggerInteraction triggers;
  bool Accept(const btBroadphaseProxy* proxy) const {
    return Accepts(ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), mask,
                   triggers);
  }
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  explicit OverlapCollector(RayHitFilter filter) : filter_(filter) {}
  // Rejects by layer and trigger before the exact shape test is paid for.
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.Accept(proxy); }
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    // A positive distance is a gap: Bullet also reports points that are near but not touching.
    if (point.getDistance() > 0) return 0;
    // The probe may be on either side, so both are looked at; it has no collider and drops out.
    // One collider can give several points, hence the search for duplicates.
    for (const auto* w : {a, b}) {
      Collider* c = ColliderOf(w->getCollisionObject());
      if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    }
    return 0;
  }
  std::vector<Collider*> found;

 private:
  RayHitFilter filter_;
};

bool ValidRay(const Vector3& origin, const Vector3& direction, float maxDistance, Vector3& unit,
              float& reach) {
  const float length = glm::length(direction);
  // The negated comparisons also reject nan, which a plain <= would let through.
  if (!(length > 1e-12f) || !(maxDistance > 0) || std::isnan(origin.x + origin.y + origin.z))
    return false;
  // An infinite maxDistance is allowed and ends up as kLongestRay.
  reach = std::min(maxDistance, kLongestRay);
  unit = direction / length;
  return true;
}

RayIndex::Filter RayFilter(std::int32_t layerMask, QueryTriggerInteraction triggers) {
  return [layerMask, triggers](const btCollisionObject& object) {
    return Accepts(ColliderOf(&object), layerMask, triggers);
  };
}

RaycastHit ToHit(const RayIndex::Hit& found, const Vector3& origin, const Vector3& unit) {
  RaycastHit hit;
  hit.collider = ColliderOf(found.object);
  hit.distance = found.distance;
  hit.point = origin + unit * found.distance;
  const float length = glm::length(found.normal);
  hit.normal = length > 1e-12f ? found.normal / length : found.normal;
  return hit;
}

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
  static PhysicsWorld instance;
  return instance;
}

// The members are declared in order of dependence, so the world is built after the dispatcher and
// broad phase it points to and destroyed before them.
PhysicsWorld::PhysicsWorld()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      world_(std::make_unique<btCollisionWorld>(dispatcher_.get(), broadphase_.get(),
                                                configuration_.get())) {
  // Detection then refreshes the boxes of active objects only; other changes must reach the broad
  // phase through Moved or Readd.
  world_->setForceUpdateAllAabbs(false);
  // Contacts are found in every fixed step, after FixedUpdate.
  Engine::AddHook(FramePhase::Physics, [] { PhysicsWorld::Get().StepContacts(); });
  Engine::AddResetHook([] { PhysicsWorld::Get().Clear(); });
}

PhysicsWorld::~PhysicsWorld() {
  for (Collider* c : colliders_) {
    world_->removeCollisionObject(c->body());
    c->registered_ = false;
  }
}

// Layer 3 gives 8. Layer 31 gives the sign bit, a negative int, which is fine because only the
// bits are used.
int PhysicsWorld::GroupOf(int layer) {
  return static_cast<int>(1u << (static_cast<unsigned>(layer) & 31u));
}

void PhysicsWorld::Add(Collider& collider) {
  // The mask of -1 accepts every group, so layers do not keep pairs apart here; they only matter
  // to the queries.
  world_->addCollisionObject(collider.body(), GroupOf(collider.layer()), -1);
  colliders_.push_back(&collider);
  raysStale_ = true;
}

// Leaves touching_ alone, so swapping a shape sends no events by itself.
void PhysicsWorld::Readd(Collider& collider) {
  world_->removeCollisionObject(collider.body());
  world_->addCollisionObject(collider.body(), GroupOf(collider.layer()), -1);
  raysStale_ = true;
}

void PhysicsWorld::Moved(Collider& collider) {
  world_->updateSingleAabb(collider.body());
  raysStale_ = true;
}

const RayIndex& PhysicsWorld::Rays() {
  // The sync comes first: a collider that reports a move during it must set raysStale_ before the
  // flag is read.
  SyncIfMoved();
  if (raysStale_) {
    std::vector<const btCollisionObject*> bodies;
    bodies.reserve(colliders_.size());
    for (const Collider* c : colliders_) bodies.push_back(c->body());
    rays_.Build(bodies);
    raysStale_ = false;
  }
  return rays_;
}

void PhysicsWorld::Remove(Collider& collider) {
  world_->removeCollisionObject(collider.body());
  std::erase(colliders_, &collider);
  raysStale_ = true;
  // A collider that leaves the world ends its pairs now, while both sides
  // still answer: trigger counts stay balanced.
  const int id = collider.InstanceId();
  // Pairs are moved out of the map before any listener runs, since a listener may remove another
  // collider and erase from the same map.
  std::vector<Pair> ended;
  for (auto it = touching_.begin(); it != touching_.end();) {
    if (it->first.first == id || it->first.second == id) {
      ended.push_back(it->second);
      it = touching_.erase(it);
    } else {
      ++it;
    }
  }
  // A pair whose enter has not gone out yet, as when a listener removes a collider in the middle
  // of a step, ends silently.
  for (const Pair& p : ended)
    if (p.entered) Deliver(p, false);
}

void PhysicsWorld::SyncIfMoved() {
  if (syncedAt_ == Transform::ChangeCount()) return;
  SyncAll();
}

void PhysicsWorld::SyncAll() {
  // Works on a copy, so a Sync that adds or removes colliders does not invalidate the loop.
  for (Collider* c : std::vector<Collider*>(colliders_)) {
    c->Sync();
    // Writing the group into the proxy applies a changed layer without taking the body out and
    // back in.
    if (auto* handle = c->body()->getBroadphaseHandle())
      handle->m_collisionFilterGroup = GroupOf(c->layer());
  }
  // Read after the loop, so transform changes made by the syncs themselves do not cause another
  // one.
  syncedAt_ = Transform::ChangeCount();
}

void PhysicsWorld::StepContacts() {
  // A listener may ask for contacts again; a nested step would replace touching_ under the loops
  // below.
  if (stepping_) return;
  stepping_ = true;
  SyncIfMoved();
  world_->performDiscreteCollisionDetection();
  std::map<PairKey, Pair> now;
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    Collider* c0 = ColliderOf(m->getBody0());
    Collider* c1 = ColliderOf(m->getBody1());
    if (!c0 || !c1 || !c0->InWorld() || !c1->InWorld() || SameBody(*c0, *c1)) continue;
    if (!Moves(*c0) && !Moves(*c1)) continue;
    // A manifold can exist with no point close enough. Of those within the offset the deepest
    // wins: from -0.02, 0.001 and 0.01 the last is out and -0.02 is taken.
    const btManifoldPoint* contact = nullptr;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      if (p.getDistance() <= kContactOffset &&
          (!contact || p.getDistance() < contact->getDistance()))
        contact = &p;
    }
    if (!contact) continue;
    // Bullet may list a pair in either order. Ids 9 and 4 become a = 4, b = 9, so the key is {4,
    // 9} in every step.
    const bool swap = c0->InstanceId() > c1->InstanceId();
    Pair pair;
    pair.a = swap ? c1 : c0;
    pair.b = swap ? c0 : c1;
    pair.trigger = c0->isTrigger() || c1->isTrigger();
    pair.point = FromBt(contact->getPositionWorldOnB());
    // Bullet's normal points from body 1 towards body 0.
    const Vector3 normalOnB = FromBt(contact->m_normalWorldOnB);
    pair.normalOnB = swap ? -normalOnB : normalOnB;
    // If two manifolds belong to one pair, the first is kept.
    now.emplace(PairKey{pair.a->InstanceId(), pair.b->InstanceId()}, pair);
  }
  // With {2, 4} and {4, 9} kept and {4, 9} and {4, 12} found, {2, 4} exits, {4, 12} enters and {4,
  // 9} carries its flag over without an event.
  std::vector<Pair> exits;
  std::vector<PairKey> enters;
  for (const auto& [key, pair] : touching_)
    if (!now.count(key)) exits.push_back(pair);
  for (auto& [key, pair] : now) {
    if (auto old = touching_.find(key); old != touching_.end())
      pair.entered = old->second.entered;
    else
      enters.push_back(key);
  }
  // Must happen before the first delivery, so that a Remove called by a listener finds and ends
  // the new pairs.
  touching_ = std::move(now);
  for (const Pair& p : exits)
    if (p.entered && p.a && p.b) Deliver(p, false);
  for (const PairKey& key : enters) {
    // A listener may have taken one of them out of the world meanwhile.
    auto it = touching_.find(key);
    if (it == touching_.end() || !it->second.a || !it->second.b) continue;
    // Set before the call: if a listener removes a collider during the enter, Remove then knows an
    // exit is owed.
    it->second.entered = true;
    // A copy, because that same Remove would erase the map entry while Deliver still reads it.
    const Pair pair = it->second;
    Deliver(pair, true);
  }
  stepping_ = false;
}

// Calls the listeners on a's object, then on b's. An exit leaves the point and normal at their
// defaults.
void PhysicsWorld::Deliver(const Pair& pair, bool enter) {
  std::vector<Ref<Component>> listeners;
  const auto toSide = [&](Collider& self, Collider& other, const Vector3& normal) {
    ListenersOf(self, listeners);
    Collision collision;
    collision.collider = &other;
    collision.gameObject = &other.Owner();
    collision.thisCollider = &self;
    if (enter) {
      collision.point = pair.point;
      collision.normal = normal;
    }
    for (const Ref<Component>& ref : listeners) {
      auto* listener = dynamic_cast<ContactListener*>(ref.Get());
      // Checked before every call, as an earlier listener may have destroyed this one or either
      // collider.
      if (!listener || !pair.a || !pair.b) continue;
      // An enter stops as soon as a listener has ended the pair (its exits went out then).
      if (enter && !touching_.count(PairKey{pair.a->InstanceId(), pair.b->InstanceId()})) return;
      // One trigger is enough to make it a trigger pair for both sides.
      if (pair.trigger) {
        enter ? listener->OnTriggerEnter(other) : listener->OnTriggerExit(other);
      } else {
        enter ? listener->OnCollisionEnter(collision) : listener->OnCollisionExit(collision);
      }
    }
  };
  // The normal Bullet gives points from b towards a (a is body 0 after ordering).
  toSide(*pair.a, *pair.b, pair.normalOnB);
  // Each side gets the normal pointing towards itself: if a gets (0, 1, 0), b gets (0, -1, 0).
  if (pair.a && pair.b) toSide(*pair.b, *pair.a, -pair.normalOnB);
}

// Forgets the pairs without sending exits; the colliders stay registered. The all-ones count
// stands for never synced.
void PhysicsWorld::Clear() {
  touching_.clear();
  raysStale_ = true;
  syncedAt_ = ~std::uint64_t{0};
}

// ---- Physics ----

SceneObject* RaycastHit::gameObject() const { return collider ? &collider->Owner() : nullptr; }

// On a miss the caller's hit is left untouched. A box, sphere or capsule that the ray starts
// inside is not hit.
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, std::int32_t layerMask, QueryTriggerInteraction triggers) {
  Vector3 unit;
  float reach;
  if (!ValidRay(origin, direction, maxDistance, unit, reach)) return false;
  RayIndex::Hit found;
  if (!PhysicsWorld::Get().Rays().Closest(origin, unit, reach, RayFilter(layerMask, triggers),
                                          found))
    return false;
  hit = ToHit(found, origin, unit);
  return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      std::int32_t layerMask, QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, std::int32_t layerMask,
                                            QueryTriggerInteraction triggers) {
  Vector3 unit;
  float reach;
  if (!ValidRay(origin, direction, maxDistance, unit, reach)) return {};
  std::vector<RayIndex::Hit> found;
  PhysicsWorld::Get().Rays().All(origin, unit, reach, RayFilter(layerMask, triggers), found);
  std::vector<RaycastHit> hits;
  hits.reserve(found.size());
  for (const RayIndex::Hit& f : found) hits.push_back(ToHit(f, origin, unit));
  // The index reports hits in tree order, so they are sorted here, nearest first; equal distances
  // keep that order.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance < b.distance;
  });
  return hits;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius,
                                              std::int32_t layerMask,
                                              QueryTriggerInteraction triggers) {
  // Radius 0 passes and is raised to 0.0001 below, which makes it a point test; nan and negative
  // radii find nothing.
  if (!(radius >= 0)) return {};
  PhysicsWorld& w = PhysicsWorld::Get();
  w.SyncIfMoved();
  btSphereShape sphere(std::max(radius, 1e-4f));
  // The probe is never added to the world, so it cannot show up in other queries or in contacts.
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  btTransform placement;
  placement.setIdentity();
  placement.setOrigin(ToBt(center));
  probe.setWorldTransform(placement);
  OverlapCollector collector({layerMask, triggers});
  w.world().contactTest(&probe, collector);
  std::vector<Collider*> out;
  for (Collider* c : collector.found)
    if (c && Accepts(c, layerMask, triggers)) out.push_back(c);
  // Ordering by id makes the result independent of the order in which the broad phase visits
  // bodies.
  std::sort(out.begin(), out.end(),
            [](const Collider* a, const Collider* b) { return a->InstanceId() < b->InstanceId(); });
  return out;
}

// Syncs every collider even if the change count has not moved.
void Physics::SyncTransforms() { PhysicsWorld::Get().SyncAll(); }
void Physics::DetectContacts() { PhysicsWorld::Get().StepContacts(); }
std::size_t Physics::ColliderCount() { return PhysicsWorld::Get().Count(); }

}  // namespace engine
