/*
 * Ties a collider component to a Bullet collision object and keeps its shape, placement and world
 * membership in step with its settings. Enabling leads to Register, which creates the object once,
 * syncs it and adds it to PhysicsWorld; disabling or destruction leads to Unregister. Sync
 * rebuilds the shape through the subclass's BuildShape only when the settings or the scale have
 * changed, then tells the world to re-add the object or merely to note its move.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

// Bullet keeps a margin around convex shapes; a small one keeps boxes nearly
// sharp-cornered while its distance tests stay robust.
constexpr float kBoxMargin = 0.001f;
// Keeps box half extents and radii above zero, so a size of 0 still gives a usable shape.
constexpr float kMinExtent = 1e-4f;

Vector3 AbsScale(const Vector3& s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }

}  // namespace

Collider::Collider() = default;

// Only the settings are copied. The Bullet object, shape and registration belong to one collider,
// and the copy makes its own when it registers.
Collider::Collider(const Collider& other)
    : Component(other), center_(other.center_), isTrigger_(other.isTrigger_) {}

Collider::~Collider() { Unregister(); }

void Collider::SetCenter(const Vector3& center) {
  center_ = center;
  if (registered_) Sync();
}

void Collider::SetIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  // A pair's kind changes with it: leave the world and come back, so the
  // pairs end as one kind and start again as the other.
  const bool wasIn = registered_;
  if (wasIn) Unregister();
  isTrigger_ = trigger;
  if (wasIn) Register();
}

int Collider::layer() const { return HasOwner() ? Owner().layer() : 0; }

Vector3 Collider::WorldCenter() const {
  return HasOwner() ? GetTransform().TransformPoint(center_) : center_;
}

void Collider::WorldBounds(Vector3& min, Vector3& max) const {
  // Outside the world the Bullet placement is not kept up to date, so the bounds shrink to a
  // single point.
  if (!registered_ || !shape_) {
    min = max = WorldCenter();
    return;
  }
  btVector3 lo, hi;
  shape_->getAabb(body_->getWorldTransform(), lo, hi);
  min = FromBt(lo);
  max = FromBt(hi);
}

void Collider::OnEnable() { Register(); }
void Collider::OnDisable() { Unregister(); }
void Collider::OnDestroy() { Unregister(); }

void Collider::Register() {
  if (registered_ || !HasOwner()) return;
  if (!body_) {
    body_ = std::make_unique<btCollisionObject>();
    body_->setUserPointer(this);
  }
  // Setters called outside the world do not sync, so the shape is rebuilt on each entry.
  shapeDirty_ = true;
  Sync();
  body_->setCollisionFlags(isTrigger_ ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0);
  // Set only after Sync, which would otherwise report a move for an object the world does not hold
  // yet.
  registered_ = true;
  PhysicsWorld::Get().Add(*this);
}

void Collider::Unregister() {
  if (!registered_) return;
  registered_ = false;
  PhysicsWorld::Get().Remove(*this);
}

bool Collider::Sync() {
  if (!HasOwner() || !body_) return false;
  const Transform& t = GetTransform();
  const Vector3 scale = AbsScale(t.lossyScale());
  bool rebuilt = false;
  if (shapeDirty_ || scale != builtScale_ || !shape_) {
    auto shape = BuildShape(scale);
    // The object must point at the new shape before the next line frees the old one.
    body_->setCollisionShape(shape.get());
    shape_ = std::move(shape);
    builtScale_ = scale;
    shapeDirty_ = false;
    rebuilt = true;
  }
  btTransform placement;
  placement.setOrigin(ToBt(t.TransformPoint(center_)));
  // The identity rotation (w first) keeps a collider such as the character capsule upright however
  // its object turns.
  placement.setRotation(ToBt(FollowsRotation() ? t.rotation() : Quaternion(1, 0, 0, 0)));
  body_->setWorldTransform(placement);
  if (registered_) {
    if (rebuilt)
      PhysicsWorld::Get().Readd(*this);
    else
      PhysicsWorld::Get().Moved(*this);
  }
  return rebuilt;
}

void BoxCollider::SetSize(const Vector3& size) {
  size_ = size;
  ShapeChanged();
  if (InWorld()) Sync();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& scale) const {
  // A negative size counts as positive: (-4, 1, 1) at scale 1 gives half extents (2, 0.5, 0.5).
  const Vector3 half = glm::max(AbsScale(size_) * scale * 0.5f, Vector3(kMinExtent));
  auto box = std::make_unique<btBoxShape>(ToBt(half));
  // The margin must fit inside the box, so a half extent of 0.0001 gets 0.00005 instead of 0.001.
  box->setMargin(std::min(kBoxMargin, std::min({half.x, half.y, half.z}) * 0.5f));
  return box;
}

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
  if (InWorld()) Sync();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& scale) const {
  // A sphere cannot stretch, so the largest scale wins: radius 0.5 under (1, 2, 3) becomes 1.5.
  const float s = std::max({scale.x, scale.y, scale.z});
  return std::make_unique<btSphereShape>(std::max(kMinExtent, std::fabs(radius_) * s));
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
  if (InWorld()) Sync();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
  if (InWorld()) Sync();
}

void CapsuleCollider::SetDirection(int axis) {
  // Clamped because BuildShape uses the axis as an index into the scale.
  direction_ = std::clamp(axis, 0, 2);
  ShapeChanged();
  if (InWorld()) Sync();
}

// A height of 2 with radius 0.5 leaves a cylinder of 1. A height under two radii leaves none, and
// the capsule becomes a sphere of the given radius.
std::unique_ptr<btCollisionShape> MakeCapsule(int axis, float radius, float height) {
  radius = std::max(kMinExtent, radius);
  // Bullet's height is the cylinder between the caps.
  const float cylinder = std::max(0.0f, height - 2 * radius);
  switch (axis) {
    case 0:
      return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    case 2:
      return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    default:
      return std::make_unique<btCapsuleShape>(radius, cylinder);
  }
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vector3& scale) const {
  float along = scale[direction_];
  float across = 0;
  // The radius follows the larger of the two scales across the axis, as the caps have to stay
  // round.
  for (int i = 0; i < 3; ++i)
    if (i != direction_) across = std::max(across, scale[i]);
  return MakeCapsule(direction_, std::fabs(radius_) * across, std::fabs(height_) * along);
}

}  // namespace engine
