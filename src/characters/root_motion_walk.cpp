/*
 * Turns a wanted velocity into animator values, and an angle into a gradual turn of the body.
 */
#include "characters/root_motion_walk.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/transform.h"

namespace Core {

void RootMotionWalk::Drive(engine::Animator& animator, const engine::Transform& body,
                           const engine::Vector3& desiredVelocity, bool walkingAllowed,
                           float speedDampTime, float dt, float& speed, float& angle) {
  // Undoing the body's rotation makes +z straight ahead, so a velocity of (1, 0, 0) here gives 90
  // degrees.
  const engine::Vector3 local = glm::inverse(body.rotation()) * desiredVelocity;
  angle = std::atan2(local.x, local.z) * 180.0f / 3.14159f;
  animator.SetFloat("Angle", angle);
  if (walkingAllowed) {
    speed = glm::length(desiredVelocity);
    animator.SetFloat("Speed", speed, speedDampTime, dt);
  } else {
    // Leaves the caller's speed as it was, although angle has already been updated.
    animator.SetFloat("Speed", 0.0f, speedDampTime, dt);
  }
}

void RootMotionWalk::Turn(engine::Transform& body, float angle, float responseTime, float dt) {
  if (responseTime <= 0) return;
  // An angle of 90 with a response time of 0.5 and a 0.02 s frame turns 3.6 degrees.
  const float degrees = angle / responseTime * dt;
  body.SetRotation(glm::normalize(
      body.rotation() * glm::angleAxis(glm::radians(degrees), engine::Vector3(0, 1, 0))));
}

}  // namespace Core
