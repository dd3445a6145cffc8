/*
 * Moves an upright capsule by sweeping its Bullet shape through the world and sliding it along
 * what it meets. Move tries the motion as up, across and down; Slide does the across part, and
 * both rely on Cast, which uses SweepCollector to find the nearest blocking hit and stops a skin
 * short of it. Contacts gather in hits_, which Move and Slide share. Outside the world, Move only
 * clears the results of the last call.
 */
#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

constexpr int kSlideIterations = 4;
constexpr float kTiny = 1e-5f;

// The closest solid hit of a sweep, leaving out the mover itself, triggers,
// and surfaces the motion runs along or away from.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
  SweepCollector(const btCollisionObject* self, const btVector3& direction)
      : self_(self), direction_(direction) {}
  // The base version is not called, so Bullet's own filter groups and masks play no part here. An
  // object without a collider behind its user pointer is passed over.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == self_) return false;
    const auto* c = static_cast<const Collider*>(object->getUserPointer());
    return c && c->InWorld() && !c->isTrigger();
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                           bool normalInWorld) override {
    btVector3 normal = normalInWorld ? result.m_hitNormalLocal
                                     : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                           result.m_hitNormalLocal;
    if (normal.fuzzyZero()) return m_closestHitFraction;
    normal.normalize();
    // The normal faces the mover, so a blocking hit has a clearly negative dot product. Walking
    // along +x over a floor with normal +y gives 0, and the floor does not stop the walk.
    // Returning the old fraction keeps the search open for other hits.
    if (normal.dot(direction_) > -1e-3f) return m_closestHitFraction;
    if (result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = result.m_hitFraction;
    hitObject = result.m_hitCollisionObject;
    hitNormal = normal;
    hitPoint = result.m_hitPointLocal;
    return result.m_hitFraction;
  }
  const btCollisionObject* hitObject = nullptr;
  btVector3 hitNormal{0, 0, 0};
  btVector3 hitPoint{0, 0, 0};

 private:
  const btCollisionObject* self_;
  btVector3 direction_;
};

}  // namespace

// Outside the world no Sync is needed, since Register marks the shape stale and builds it on
// entry.
void CharacterController::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
  if (InWorld()) Sync();
}

void CharacterController::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
  if (InWorld()) Sync();
}

std::unique_ptr<btCollisionShape> CharacterController::BuildShape(const Vector3& scale) const {
  // Axis 1 is y. With a scale of (2, 1, 3), a radius of 0.5 becomes 1.5 and a height of 2 stays 2.
  return MakeCapsule(1, std::fabs(radius_) * std::max(scale.x, scale.z),
                     std::fabs(height_) * scale.y);
}

Vector3 CharacterController::SurfaceNormal(const RaycastHit& contact, const Vector3& center) const {
  // A capsule resting on an edge gets a slanted contact normal; the face
  // under the contact, found a little beyond it, tells what it stands on.
  Vector3 away(contact.point.x - center.x, 0, contact.point.z - center.z);
  // A contact straight below the centre gives no sideways direction to probe in, so its own normal
  // has to do.
  if (glm::length(away) < 1e-4f || !contact.collider) return contact.normal;
  away = glm::normalize(away);
  const Vector3 from = contact.point + away * 0.02f + Vector3(0, 0.05f, 0);
  // The ray runs from 0.05 above the contact to 0.05 below it. Other colliders in that span are
  // ignored.
  for (const RaycastHit& h : Physics::RaycastAll(from, Vector3(0, -1, 0), 0.1f, Physics::kAllLayers,
                                                 QueryTriggerInteraction::Ignore))
    if (h.collider == contact.collider) return h.normal;
  return contact.normal;
}

bool CharacterController::Walkable(const Vector3& normal) const {
  // At a limit of 45 degrees the normal's y must reach about 0.707; a 46 degree face has 0.695 and
  // fails. The small allowance absorbs rounding at the limit itself.
  return normal.y >= std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f))) - 1e-4f;
}

CharacterController::Sweep CharacterController::Cast(const Vector3& from,
                                                     const Vector3& motion) const {
  Sweep sweep;
  const float length = glm::length(motion);
  if (length < kTiny) return sweep;
  const auto* convex = static_cast<const btConvexShape*>(body()->getCollisionShape());
  const Vector3 direction = motion / length;
  btTransform start, end;
  start.setIdentity();
  end.setIdentity();
  start.setOrigin(ToBt(from));
  end.setOrigin(ToBt(from + motion));
  SweepCollector collector(body(), ToBt(direction));
  PhysicsWorld::Get().world().convexSweepTest(convex, start, end, collector, 0);
  if (!collector.hitObject) return sweep;
  sweep.hit = true;
  sweep.contact.normal = FromBt(collector.hitNormal);
  sweep.contact.point = FromBt(collector.hitPoint);
  sweep.contact.collider = static_cast<Collider*>(collector.hitObject->getUserPointer());
  // Stop short by the skin, measured across the surface, not along the motion.
  const float approach = std::max(-glm::dot(direction, sweep.contact.normal), 0.1f);
  // Head on, approach is 1 and a skin of 0.01 costs 0.01 of travel; at 60 degrees from the normal
  // it is 0.5 and costs 0.02. The lower bound of 0.1 caps the cost at ten skins for grazing
  // motion.
  sweep.distance = std::max(0.0f, collector.m_closestHitFraction * length - skinWidth / approach);
  sweep.contact.distance = sweep.distance;
  return sweep;
}

std::uint8_t CharacterController::Slide(Vector3& position, Vector3 motion, int iterations,
                                        float stepTop) {
  std::uint8_t flags = kCollidedNone;
  // Motion left over after the last pass is dropped, which bounds the work in a tight corner.
  for (int i = 0; i < iterations && glm::length(motion) > kTiny; ++i) {
    const Sweep sweep = Cast(position, motion);
    if (!sweep.hit) {
      position += motion;
      break;
    }
    const Vector3 direction = glm::normalize(motion);
    position += direction * sweep.distance;
    hits_.push_back(sweep.contact);
    const Vector3 n = sweep.contact.normal;
    Vector3 remaining = motion - direction * sweep.distance;
    const bool wall = !Walkable(n) || sweep.contact.point.y > stepTop;
    if (wall) {
      flags |= n.y < -0.7f ? kCollidedAbove : kCollidedSides;
      Vector3 across(n.x, 0, n.z);
      // A vertical normal has no horizontal part to slide along, so the slide ends here.
      if (glm::length(across) < kTiny) break;
      across = glm::normalize(across);
      // Along the wall only: a wall is not climbed.
      remaining -= across * glm::dot(remaining, across);
      // An earlier pass over a slope may have turned the motion upwards, and that rise must not
      // carry on up a wall.
      remaining.y = std::min(remaining.y, 0.0f);
    } else {
      // The full normal is used on walkable ground, so the motion tilts uphill: (1, 0, 0) against
      // (-0.6, 0.8, 0) becomes (0.64, 0.48, 0).
      remaining -= n * glm::dot(remaining, n);
    }
    motion = remaining;
  }
  return flags;
}

CollisionFlags CharacterController::Move(const Vector3& motion) {
  hits_.clear();
  lastDisplacement_ = Vector3(0);
  velocity_ = Vector3(0);
  if (!InWorld()) {
    flags_ = kCollidedNone;
    return flags_;
  }
  // Comparisons with NaN are false, so the length test alone would let a NaN motion through.
  if (glm::length(motion) < minMoveDistance || std::isnan(motion.x + motion.y + motion.z)) {
    flags_ = kCollidedNone;
    return flags_;
  }
  PhysicsWorld::Get().SyncIfMoved();
  const Vector3 start = WorldCenter();
  const float halfHeight = std::max(height_ * GetTransform().lossyScale().y * 0.5f, 0.0f);
  const float footY = start.y - halfHeight;
  const Vector3 horizontal(motion.x, 0, motion.z);
  const bool walking = glm::length(horizontal) > kTiny;
  const float rise = std::max(motion.y, 0.0f);

  // One try of the move: up by the rise (and the step), across, then down by
  // the fall (and the step). False when a step was taken but did not end on
  // ground it may stand on: the caller tries again without it.
  Vector3 position = start;
  std::uint8_t flags = kCollidedNone;
  const auto attempt = [&](float step) {
    position = start;
    flags = kCollidedNone;
    hits_.clear();
    float stepped = 0;
    if (rise + step > kTiny) {
      const Sweep up = Cast(position, Vector3(0, rise + step, 0));
      const float moved = up.hit ? up.distance : rise + step;
      if (up.hit) {
        hits_.push_back(up.contact);
        // A ceiling counts only when it cuts short the rise that was asked for, not the extra lift
        // for a step.
        if (moved < rise) flags |= kCollidedAbove;
      }
      position.y += moved;
      // Only the lift beyond the rise is taken back on the way down. With no rise, a step of 0.3
      // and a ceiling after 0.1, that is 0.1.
      stepped = std::max(0.0f, moved - rise);
    }
    const float stepTop = footY + step + 1e-3f;
    if (walking) flags |= Slide(position, horizontal, kSlideIterations, stepTop);
    const float fall = std::max(-motion.y, 0.0f) + stepped;
    if (fall > kTiny) {
      const Sweep down = Cast(position, Vector3(0, -fall, 0));
      if (!down.hit) {
        position.y -= fall;
        return true;
      }
      position.y -= down.distance;
      hits_.push_back(down.contact);
      const bool ground = Walkable(SurfaceNormal(down.contact, position));
      flags |= ground ? kCollidedBelow : kCollidedSides;
      if (stepped > 0 && (!ground || down.contact.point.y > stepTop)) return false;
    }
    return true;
  };
  const float step = walking ? std::max(stepOffset, 0.0f) : 0.0f;
  // The second try has no step to fail on, and attempt resets position, flags and hits_, so
  // nothing of the first try remains.
  if (!attempt(step) && step > 0) attempt(0);

  lastDisplacement_ = position - start;
  Transform& t = GetTransform();
  // The sweep tracks the capsule's centre, which differs from the object's position when the
  // collider has a centre offset, so the displacement is added instead of the position being set.
  t.SetPosition(t.position() + lastDisplacement_);
  Sync();
  const float dt = Time::deltaTime();
  velocity_ = dt > 0 ? lastDisplacement_ / dt : Vector3(0);
  flags_ = static_cast<CollisionFlags>(flags);
  return flags_;
}

}  // namespace engine
