/*
 * Stores placement only relative to the parent and works out world values on demand by recursing
 * up the parent chain, with no cache. World setters convert their argument into the parent's
 * space, store the local result and call NoteChange, so a child follows its parent without being
 * touched itself. Translate and LookAt go through those setters.
 */
#include "engine/core/transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"

namespace engine {
namespace {
constexpr float kDeg = 180.0f / 3.14159265358979323846f;
constexpr float kRad = 3.14159265358979323846f / 180.0f;

float Wrap360(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 359.9999f) r = 0;  // keep 360 - epsilon from reading as 360
  return r;
}
}  // namespace

Quaternion QuaternionFromEuler(const Vector3& d) {
  Quaternion qx = glm::angleAxis(d.x * kRad, Vector3(1, 0, 0));
  Quaternion qy = glm::angleAxis(d.y * kRad, Vector3(0, 1, 0));
  Quaternion qz = glm::angleAxis(d.z * kRad, Vector3(0, 0, 1));
  // The rightmost factor acts on a vector first, which gives the z, x, y order.
  // EulerFromQuaternion takes apart exactly this product, so the two must change together.
  return glm::normalize(qy * qx * qz);
}

Vector3 EulerFromQuaternion(const Quaternion& q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto at = [&](int row, int col) { return m[col][row]; };
  float sx = -at(1, 2);
  float x, y, z;
  // With x at 90 or -90 degrees, y and z turn about the same line and only their combination can
  // be recovered. All of it goes to y and z becomes 0: angles (90, 30, 10) read back as (90, 20,
  // 0), the same rotation. The cutoff also keeps asin within its domain when rounding pushes sx
  // past 1.
  if (sx >= 0.99999f || sx <= -0.99999f) {
    x = sx > 0 ? 90.0f : -90.0f;
    z = 0;
    y = std::atan2(-at(2, 0), at(0, 0)) * kDeg;
  } else {
    x = std::asin(sx) * kDeg;
    y = std::atan2(at(0, 2), at(2, 2)) * kDeg;
    z = std::atan2(at(1, 0), at(1, 1)) * kDeg;
  }
  return {Wrap360(x), Wrap360(y), Wrap360(z)};
}

Transform* Transform::parent() const {
  SceneObject* p = owner_->Parent();
  return p ? &p->GetTransform() : nullptr;
}

glm::mat4 Transform::localToWorldMatrix() const {
  glm::mat4 local = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(glm::mat4(1), localScale_);
  Transform* p = parent();
  return p ? p->localToWorldMatrix() * local : local;
}

// An inverse exists only while no scale axis here or in an ancestor is zero.
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const {
  Transform* p = parent();
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& world) {
  Transform* p = parent();
  localPosition_ = p ? p->InverseTransformPoint(world) : world;
  NoteChange();
}

Quaternion Transform::rotation() const {
  Transform* p = parent();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quaternion& world) {
  Transform* p = parent();
  localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
  NoteChange();
}

Vector3 Transform::lossyScale() const {
  Transform* p = parent();
  // Multiplies per axis and ignores rotation, so under a rotated, unevenly scaled parent it only
  // approximates the scale in the world matrix.
  return p ? p->lossyScale() * localScale_ : localScale_;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
  return Vector3(localToWorldMatrix() * glm::vec4(local, 1));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  return Vector3(worldToLocalMatrix() * glm::vec4(world, 1));
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
  SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
  Quaternion r = QuaternionFromEuler(eulerDegrees);
  if (worldSpace) {
    SetRotation(r * rotation());
  } else {
    // Multiplying on the right turns about the object's own axes; the world branch multiplies on
    // the left.
    localRotation_ = glm::normalize(localRotation_ * r);
    NoteChange();
  }
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
  Vector3 dir = target - position();
  // A target closer than about 1e-6 has no usable direction, so the rotation stays as it was and
  // no change is counted.
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  Vector3 up = worldUp;
  // An up vector nearly parallel to dir would make the cross product vanish, as when looking
  // straight up with the default up.
  if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = Vector3(0, 0, 1);
  // Forward is +z: build the basis directly.
  Vector3 right = glm::normalize(glm::cross(up, dir));
  Vector3 newUp = glm::cross(dir, right);
  glm::mat3 basis(right, newUp, dir);
  SetRotation(glm::quat_cast(basis));
}

}  // namespace engine
