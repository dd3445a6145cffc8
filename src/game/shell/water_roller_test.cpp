/*
 * Lets a roller run for a few frames and checks that the scrolling reaches the material it took at
 * start, while the shared one stays put.
 */
#include "game/shell/water_roller.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "tests/support/engine_fixture.h"

namespace {

class WaterRollerTest : public testsupport::EngineTest {};

TEST_F(WaterRollerTest, ScrollsItsOwnCopyOfTheMaterialAndLeavesTheSharedOneAlone) {
  auto shared = std::make_shared<engine::Material>("Sea", "Water");
  engine::SceneObject* sea = engine::SceneObject::Create("Sea");
  sea->AddComponent<engine::MeshRenderer>()->SetMaterials({shared});  // as a scene names it
  auto* roller = sea->AddComponent<WaterRoller>();
  roller->speed = 0.5f;
  // Four frames of 0.25 s at speed 0.5 add up to 0.5, so the starting frame already scrolls too.
  Frames(4, 0.25f);  // the first frame starts it
  ASSERT_NE(roller->mat, nullptr);
  EXPECT_NE(roller->mat, shared);
  EXPECT_NEAR(roller->mat->mainTextureOffset().x, 0.5f, 1e-5);
  EXPECT_FLOAT_EQ(roller->mat->mainTextureOffset().y, 0);
  EXPECT_EQ(shared->mainTextureOffset(), engine::Vector2(0, 0));
}

}  // namespace
