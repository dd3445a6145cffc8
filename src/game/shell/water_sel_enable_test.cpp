#include "game/shell/water_sel_enable.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace {

class WaterSelEnableTest : public testsupport::EngineTest {};

TEST_F(WaterSelEnableTest, EveryLoadSwitchesTheWaterOffAndOnOnceInOverlappingOrder) {
  engine::SceneObject* water = engine::SceneObject::Create("Water");
  auto* switcher = engine::SceneObject::Create("Switcher")->AddComponent<WaterSelEnable>();
  switcher->Water = water;
  engine::Scenes::RegisterBuilder("Deck", [](engine::Scene&) {});
  Frames(1, 0.1f);
  ASSERT_TRUE(engine::Scenes::LoadScene("Deck", engine::LoadSceneMode::Additive));
  Frames(5, 0.1f);
  ASSERT_TRUE(engine::Scenes::LoadScene("Deck", engine::LoadSceneMode::Additive));
  Frames(7, 0.1f);  // 1.2 s after the first load
  EXPECT_FALSE(water->activeSelf());
  Frames(9, 0.1f);  // 2.1 s: the first load's second step
  EXPECT_TRUE(water->activeSelf());
  water->SetActive(false);
  Frames(5, 0.1f);  // 2.6 s: the second load's own second step
  EXPECT_TRUE(water->activeSelf()) << "each load has its own pair of steps";

  // Once destroyed, it hears no more loads.
  engine::Engine::DestroyImmediate(switcher);
  ASSERT_TRUE(engine::Scenes::LoadScene("Deck", engine::LoadSceneMode::Additive));
  water->SetActive(true);
  Frames(15, 0.1f);
  EXPECT_TRUE(water->activeSelf());
}

}  // namespace
