/*
 * Spins a tipped object for one simulated second and compares its directions before and after, to
 * tell a turn about its own axis from one about the world's.
 */
#include "game/shell/rotator.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace {

class RotatorTest : public testsupport::EngineTest {};

TEST_F(RotatorTest, HalfATurnASecondAboutTheObjectsOwnAxis) {
  engine::SceneObject* fan = engine::SceneObject::Create("Fan");
  // Tipped over: its own y axis lies level, its forward points straight up or down.
  fan->GetTransform().SetEulerAngles({90, 0, 0});
  fan->AddComponent<Rotator>()->rotation = {0, 0.5f, 0};
  // The object's up is its own y axis, the one it turns about, so it must come out unchanged.
  const engine::Vector3 up = fan->GetTransform().up();
  const engine::Vector3 forwardBefore = fan->GetTransform().forward();
  // Ten frames of 0.1 s at half a turn per second add up to 180 degrees.
  Frames(10, 0.1f);
  const engine::Vector3 forward = fan->GetTransform().forward();
  EXPECT_NEAR(glm::dot(forwardBefore, forward), -1, 1e-3)
      << "a half turn about its own y reverses its forward (about the world's y it would not)";
  const engine::Vector3 upAfter = fan->GetTransform().up();
  EXPECT_NEAR(glm::dot(up, upAfter), 1, 1e-4) << "the turning axis stays put";
}

}  // namespace
