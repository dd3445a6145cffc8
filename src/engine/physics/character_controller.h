#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace engine {

// Which sides of the capsule the last Move touched something with.
enum CollisionFlags : std::uint8_t {
  kCollidedNone = 0,
  kCollidedSides = 1,
  kCollidedAbove = 2,
  kCollidedBelow = 4,
};

// An upright capsule that moves by collide and slide: Move sweeps the
// capsule along the motion and slides it along what it meets, climbs steps up
// to `stepOffset` and slopes up to `slopeLimit` degrees, and never passes
// through colliders that are not triggers. It does not fall by itself: the
// caller adds gravity to the motion.
class CharacterController : public Collider {
 public:
  Shape shape() const override { return Shape::Capsule; }

  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }
  void SetHeight(float height);

  float stepOffset = 0.3f;
  float slopeLimit = 45.0f;  // degrees
  // Distance kept from the surfaces the capsule rests against.
  float skinWidth = 0.01f;
  // Moves shorter than this are not made.
  float minMoveDistance = 0.001f;

  // Moves by `motion` (world units) as far as the colliders allow. Returns
  // the sides it touched; does nothing while disabled or inactive.
  CollisionFlags Move(const Vector3& motion);

  // The displacement of the last Move divided by the frame time.
  const Vector3& velocity() const { return velocity_; }
  // The displacement the last Move made.
  const Vector3& lastDisplacement() const { return lastDisplacement_; }
  bool isGrounded() const { return (flags_ & kCollidedBelow) != 0; }
  CollisionFlags collisionFlags() const { return flags_; }
  // What the last Move touched, in order.
  const std::vector<RaycastHit>& lastHits() const { return hits_; }

 protected:
  bool FollowsRotation() const override { return false; }
  std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;

 private:
  struct Sweep {
    bool hit = false;
    float distance = 0;  // free distance along the motion
    RaycastHit contact;
  };
  Sweep Cast(const Vector3& from, const Vector3& motion) const;
  // Moves `position` by `motion`, sliding along what it hits; returns the
  // flags of what it touched.
  // Hits above `stepTop` (a world height) block like walls whatever their slope.
  std::uint8_t Slide(Vector3& position, Vector3 motion, int iterations, float stepTop);
  bool Walkable(const Vector3& normal) const;
  Vector3 SurfaceNormal(const RaycastHit& contact, const Vector3& center) const;

  float radius_ = 0.5f;
  float height_ = 2.0f;
  Vector3 velocity_{0, 0, 0};
  Vector3 lastDisplacement_{0, 0, 0};
  CollisionFlags flags_ = kCollidedNone;
  std::vector<RaycastHit> hits_;
};

}  // namespace engine
