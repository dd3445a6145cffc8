#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math_types.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;

// Base of the colliders: a shape placed by its object's transform, offset by
// `center` in the object's space. The collider takes part in queries and
// contacts while it is enabled and its object is active; its layer is the
// object's layer.
class Collider : public Component {
 public:
  enum class Shape { Box, Sphere, Capsule };

  Collider();
  Collider(const Collider& other);
  ~Collider() override;

  virtual Shape shape() const = 0;

  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& center);
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  int layer() const;

  // In the world now (enabled, active, not destroyed).
  bool InWorld() const { return registered_; }
  // World position of the shape's centre.
  Vector3 WorldCenter() const;
  // World-space bounding box of the shape (min, max); zero-size when not in the world.
  void WorldBounds(Vector3& min, Vector3& max) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Used by the physics world.
  btCollisionObject* body() const { return body_.get(); }
  // Brings shape and placement in line with the object; true when the shape changed.
  bool Sync();

 protected:
  // Whether the shape turns with the object (a character's capsule stays upright).
  virtual bool FollowsRotation() const { return true; }
  // Builds the shape for the object's current world scale.
  virtual std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const = 0;
  // Asks for the shape to be built again (a size changed).
  void ShapeChanged() { shapeDirty_ = true; }

 private:
  friend class PhysicsWorld;
  void Register();
  void Unregister();

  Vector3 center_{0, 0, 0};
  bool isTrigger_ = false;
  bool registered_ = false;
  bool shapeDirty_ = true;
  Vector3 builtScale_{0, 0, 0};
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> body_;
};

// An upright-or-turned capsule shape for a whole length `height` along `axis`.
std::unique_ptr<btCollisionShape> MakeCapsule(int axis, float radius, float height);

// A box of `size` (edge lengths in the object's space), turned with the object.
class BoxCollider : public Collider {
 public:
  Shape shape() const override { return Shape::Box; }
  const Vector3& size() const { return size_; }
  void SetSize(const Vector3& size);

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;

 private:
  Vector3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
 public:
  Shape shape() const override { return Shape::Sphere; }
  float radius() const { return radius_; }
  void SetRadius(float radius);

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;

 private:
  float radius_ = 0.5f;
};

// A capsule along one of the object's axes (0 x, 1 y, 2 z); `height` is the
// whole length, caps included.
class CapsuleCollider : public Collider {
 public:
  Shape shape() const override { return Shape::Capsule; }
  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }
  void SetHeight(float height);
  int direction() const { return direction_; }
  void SetDirection(int axis);

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
