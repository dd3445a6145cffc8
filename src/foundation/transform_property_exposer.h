#pragma once

#include "engine/core/component.h"
#include "engine/core/math_types.h"

// Exposes the components of its object's local position, rotation and scale
// as single properties (also reachable by name through the type registry), so
// scene events and animations can drive one axis at a time. A setter of one
// component keeps the others.
class TransformPropertyExposer : public engine::Component {
 public:
  engine::Vector3 LocalPosition() const;
  void SetLocalPosition(const engine::Vector3& value);
  float LocalPositionX() const { return LocalPosition().x; }
  float LocalPositionY() const { return LocalPosition().y; }
  float LocalPositionZ() const { return LocalPosition().z; }
  void SetLocalPositionX(float value);
  void SetLocalPositionY(float value);
  void SetLocalPositionZ(float value);

  engine::Vector3 LocalScale() const;
  void SetLocalScale(const engine::Vector3& value);
  float ScaleX() const { return LocalScale().x; }
  float ScaleY() const { return LocalScale().y; }
  float ScaleZ() const { return LocalScale().z; }
  void SetScaleX(float value);
  void SetScaleY(float value);
  void SetScaleZ(float value);
  // Write-only: the named components to the value, the rest unchanged.
  void SetUniformScaleXyZ(float value);
  void SetUniformScaleXY(float value);
  void SetUniformScaleXZ(float value);
  void SetUniformScaleYZ(float value);

  // Euler angles in degrees, in the engine's convention (read back in 0..360).
  engine::Vector3 LocalRotationEuler() const;
  void SetLocalRotationEuler(const engine::Vector3& value);
  float RotationX() const { return LocalRotationEuler().x; }
  float RotationY() const { return LocalRotationEuler().y; }
  float RotationZ() const { return LocalRotationEuler().z; }
  void SetRotationX(float value);
  void SetRotationY(float value);
  void SetRotationZ(float value);

 private:
  // One component of a vector property changed, the others kept.
  template <class Get, class Set>
  void SetComponent(Get get, Set set, int axis, float value) {
    engine::Vector3 v = (this->*get)();
    v[axis] = value;
    (this->*set)(v);
  }
};
