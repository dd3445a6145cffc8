#pragma once

#include "engine/core/math_types.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace Core {

// The two halves of a walk by root motion that the rigs share: what the animator is told, and how
// "Angle" turns the body.
struct RootMotionWalk {
  // Walking along the agent's `desiredVelocity`: "Angle" at once to its bearing in the body's
  // frame (degrees, positive to the right), "Speed" damped towards its length, or towards 0 when
  // walking is not allowed. `speed` and `angle` keep what was given.
  static void Drive(engine::Animator& animator, const engine::Transform& body,
                    const engine::Vector3& desiredVelocity, bool walkingAllowed,
                    float speedDampTime, float deltaTime, float& speed, float& angle);
  // Turns the body about up by `angle` / `responseTime` degrees a second over the frame.
  static void Turn(engine::Transform& body, float angle, float responseTime, float deltaTime);
};

}  // namespace Core
