#pragma once

#include <limits>
#include <string>

#include "engine/core/math_types.h"

namespace engine {

// No speed limit for the smoothing functions.
inline constexpr float kUnlimitedSpeed = std::numeric_limits<float>::infinity();

// Critically damped smoothing towards `target` (see docs/architecture.md,
// "Smoothing", for the formula). `velocity` is kept by the caller between
// calls; `smoothTime` is roughly the time to reach the target (at least
// 0.0001 s); `maxSpeed` limits how far the value may be from the target, as
// maxSpeed * smoothTime. Never overshoots. A zero or negative `deltaTime`
// returns `current` and leaves the velocity alone.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = kUnlimitedSpeed);
// Angles in degrees; goes the shorter way round. The result is not wrapped.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float deltaTime, float maxSpeed = kUnlimitedSpeed);
// The vector form: one spring along the line to the target (not per axis), so
// the speed limit holds for the length of the vector.
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                   float smoothTime, float deltaTime, float maxSpeed = kUnlimitedSpeed);

// Shortest signed difference from `current` to `target` in degrees, in -180..180.
float DeltaAngle(float current, float target);
// Moves towards the target by at most `maxDelta` (a negative delta moves away).
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
// Hermite interpolation between from and to, t clamped to 0..1.
float SmoothStep(float from, float to, float t);
// Rotation whose forward (+z) is `forward` and whose up is as near `up` as it
// can be. A zero forward gives the identity; a forward along `up` keeps the
// forward and picks an up of its own.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
// Spherical blend along the shorter arc, t clamped to 0..1.
Quaternion Slerp(const Quaternion& from, const Quaternion& to, float t);
// Spherical blend of directions: the angle and the length blend separately.
Vector3 Slerp(const Vector3& from, const Vector3& to, float t);
// Turns `from` towards `to` by at most `maxDegrees`.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
// Angle between two rotations in degrees (0..180).
float Angle(const Quaternion& a, const Quaternion& b);

// The text form of a vector in log lines: "(1.00, 2.50, -3.00)", two decimals.
std::string ToText(const Vector3& v);
std::string ToText(const Vector2& v);

}  // namespace engine
