/*
 * Copies vectors both ways between engine and Bullet types, and quaternions into Bullet's x, y, z,
 * w order.
 */
#pragma once

#include <btBulletCollisionCommon.h>

#include "engine/core/math_types.h"

namespace engine {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }

}  // namespace engine
