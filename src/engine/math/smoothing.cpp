/*
 * Moves numbers, angles, vectors and rotations towards a target, by damping, by a fixed step or by
 * interpolation. The angle versions use DeltaAngle to pick the shorter way round and then reuse
 * the plain ones, and RotateTowards turns a limit in degrees into a fraction for Slerp. No state
 * is kept here: SmoothDamp carries its speed from one call to the next in the caller's velocity.
 */
#include "engine/math/smoothing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {
namespace {

// Keeps 2 / smoothTime finite when the caller passes zero or a negative time.
constexpr float kMinSmoothTime = 0.0001f;

// exp(-x) by its Padé-like expansion: close enough for frame steps and cheap.
float Decay(float x) { return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x); }

}  // namespace

// Follows a critically damped spring. The caller must pass the same velocity variable on each
// step, since it is both read and updated.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
  // Written as a negation so that NaN also returns here; velocity is left as it was.
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = std::max(kMinSmoothTime, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float decay = Decay(omega * deltaTime);
  // Speed is limited by shortening the gap the spring sees: with maxSpeed 10 and smoothTime 0.5 it
  // counts as at most 5.
  const float maxChange = maxSpeed * smoothTime;
  const float originalTarget = target;
  const float change = std::clamp(current - target, -maxChange, maxChange);
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float result = target + (change + temp) * decay;
  // Never beyond the target: stop there at rest.
  if ((originalTarget - current > 0.0f) == (result > originalTarget)) {
    // Going from 0 to 10, a result of 10.2 becomes 10. Clearing velocity keeps the next step from
    // carrying on past the target.
    result = originalTarget;
    velocity = 0.0f;
  }
  return result;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float deltaTime, float maxSpeed) {
  // Re-expresses the target next to current: from 350 to 10 it becomes 370. The result is
  // therefore not folded back into 0 to 360.
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                   float smoothTime, float deltaTime, float maxSpeed) {
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = std::max(kMinSmoothTime, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float decay = Decay(omega * deltaTime);
  const float maxChange = maxSpeed * smoothTime;
  Vector3 change = current - target;
  const float length = glm::length(change);
  // Scales the whole vector, so the speed limit shortens the gap without changing its direction.
  if (length > maxChange) change *= maxChange / length;
  const Vector3 limitedTarget = current - change;
  const Vector3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  Vector3 result = limitedTarget + (change + temp) * decay;
  // A positive dot product means the result lies past the target in the direction of travel.
  if (glm::dot(target - current, result - target) > 0.0f) {
    result = target;
    velocity = Vector3(0);
  }
  return result;
}

// The result is above -180 and at most 180: from 350 to 10, fmod leaves -340 and the last
// correction gives 20. A half turn comes out as +180 either way.
float DeltaAngle(float current, float target) {
  float delta = std::fmod(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  if (delta <= -180.0f) delta += 360.0f;
  return delta;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  // Returns current + delta rather than target, so the angle does not jump: 350 towards 10 ends at
  // 370.
  if (-maxDelta < delta && delta < maxDelta) return current + delta;
  return MoveTowards(current, current + delta, maxDelta);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
  const Vector3 to = target - current;
  const float distance = glm::length(to);
  // The zero test prevents a division by zero when the step is negative and the points coincide.
  if (distance <= maxDistanceDelta || distance == 0.0f) return target;
  return current + to / distance * maxDistanceDelta;
}

float SmoothStep(float from, float to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // Eases both ends: t = 0.25 becomes 0.0625 * 2.5 = 0.15625, so from 10 to 20 gives 11.5625.
  t = t * t * (3.0f - 2.0f * t);
  return from + (to - from) * t;
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  const float length = glm::length(forward);
  // Too short to have a direction, so the identity rotation is returned.
  if (length < 1e-6f) return Quaternion(1, 0, 0, 0);
  const Vector3 f = forward / length;
  Vector3 right = glm::cross(up, f);
  if (glm::length(right) < 1e-6f) {
    // Forward along up: any right at a right angle to forward will do.
    right = glm::cross(std::fabs(f.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 0, 1), f);
  }
  right = glm::normalize(right);
  const Vector3 u = glm::cross(f, right);
  // The columns are where the x, y and z axes end up. The order of the cross products keeps the
  // basis a pure rotation, as quat_cast needs.
  glm::mat3 basis(right, u, f);
  return glm::normalize(glm::quat_cast(basis));
}

Quaternion Slerp(const Quaternion& from, const Quaternion& to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  Quaternion end = to;
  // A quaternion and its negative are the same rotation, so flipping the sign changes only the
  // path.
  if (glm::dot(from, to) < 0.0f) end = -to;  // the shorter arc
  return glm::normalize(glm::slerp(from, end, t));
}

Vector3 Slerp(const Vector3& from, const Vector3& to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const float la = glm::length(from), lb = glm::length(to);
  // A vector near zero has no direction to turn from or to, so the blend is linear.
  if (la < 1e-6f || lb < 1e-6f) return from + (to - from) * t;
  const Vector3 a = from / la, b = to / lb;
  const float cosine = std::clamp(glm::dot(a, b), -1.0f, 1.0f);
  const float angle = std::acos(cosine);
  // Length is blended apart from direction: halfway from (2, 0, 0) to (0, 4, 0) is length 3 at 45
  // degrees.
  const float length = la + (lb - la) * t;
  // For nearly equal directions the cross product is too small to give a reliable axis.
  if (angle < 1e-5f) return glm::normalize(a + (b - a) * t) * length;
  Vector3 axis = glm::cross(a, b);
  if (glm::length(axis) < 1e-6f) {
    // Opposite directions: turn about any axis at a right angle.
    axis = glm::cross(a, std::fabs(a.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0));
  }
  const Quaternion turn = glm::angleAxis(angle * t, glm::normalize(axis));
  return turn * a * length;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  const float angle = Angle(from, to);
  // Avoids dividing by zero and lands exactly on the target.
  if (angle == 0.0f) return to;
  // For rotations 90 degrees apart and a limit of 30, the fraction is 1/3; the cap prevents
  // overshooting.
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float Angle(const Quaternion& a, const Quaternion& b) {
  // The absolute value treats q and -q as equal, and the cap keeps rounding from pushing acos out
  // of its domain.
  const float dot = std::min(std::fabs(glm::dot(a, b)), 1.0f);
  // The dot product is the cosine of half the angle, hence the doubling. Angles below roughly 0.16
  // degrees count as 0, which lets RotateTowards finish.
  return dot > 1.0f - 1e-6f ? 0.0f : glm::degrees(2.0f * std::acos(dot));
}

std::string ToText(const Vector3& v) {
  char buffer[96];
  // snprintf cuts the text at the buffer's size, so very large components lose their tail.
  std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buffer;
}

std::string ToText(const Vector2& v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f)", v.x, v.y);
  return buffer;
}

}  // namespace engine
