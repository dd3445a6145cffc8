#pragma once

#include <cstdint>

#include "engine/core/math_types.h"

namespace engine {

class SceneObject;

// Euler angles in degrees, applied as z, then x, then y (the convention the
// scene files and the game's per-axis setters rely on); read back in 0..360.
Quaternion QuaternionFromEuler(const Vector3& degrees);
Vector3 EulerFromQuaternion(const Quaternion& rotation);

// Position, rotation and scale of a scene object, local to its parent.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}

  SceneObject& Owner() const { return *owner_; }

  const Vector3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    NoteChange();
  }
  const Quaternion& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q) {
    localRotation_ = glm::normalize(q);
    NoteChange();
  }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s) {
    localScale_ = s;
    NoteChange();
  }
  Vector3 localEulerAngles() const { return EulerFromQuaternion(localRotation_); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(QuaternionFromEuler(e)); }

  Vector3 position() const;
  void SetPosition(const Vector3& world);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& world);
  Vector3 eulerAngles() const { return EulerFromQuaternion(rotation()); }
  void SetEulerAngles(const Vector3& e) { SetRotation(QuaternionFromEuler(e)); }
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }

  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(const Vector3& world) const {
    return glm::inverse(rotation()) * world;
  }

  void Translate(const Vector3& delta, bool worldSpace = false);
  void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
  void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3(0, 1, 0));

  Transform* parent() const;

  // Counts every change of any transform's placement (and re-parenting), so
  // that services mirroring world placements (physics) can tell cheaply
  // whether anything moved since they last looked.
  static std::uint64_t ChangeCount() { return changes_; }
  static void NoteChange() { ++changes_; }

 private:
  SceneObject* owner_;
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
  static inline std::uint64_t changes_ = 0;
};

}  // namespace engine
