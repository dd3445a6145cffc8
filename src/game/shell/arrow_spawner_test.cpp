/*
 * Runs the spawner in a small UI scene and steps time in frames of 0.05 seconds, checking which
 * arrows have a sprite at chosen moments. The fixture swaps the global content root for a
 * temporary folder and puts it back afterwards. An arrow that has not gone up is recognised by its
 * null sprite.
 */
#include "game/shell/arrow_spawner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/resources/resources.h"
#include "engine/ui/image.h"
#include "tests/support/ui_test_scene.h"
#include "tests/support/web_test_png.h"

namespace Tolvan::Pilot {
namespace {

using testing_support::UiBuilder;

// A spawner at (400, 300) with its five visible arrow images; the built-in pictures come from a
// private content folder holding only "PositiveArrow".
class ArrowSpawnerTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    previousRoot_ = engine::Resources::ContentRoot();
    engine::Resources::SetContentRoot(content_.path());
    // The folder must exist before the write below, since an output stream creates no directories.
    std::filesystem::create_directories(engine::Resources::Root());
    const auto png = testsupport::MakeTestPng(16, 8);
    std::ofstream(engine::Resources::Root() / "PositiveArrow.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    engine::SceneObject& object = UiBuilder::Rect("Arrows", UiBuilder::Canvas().Owner()).Owner();
    // The z of 5 gives the later check for z 0 something to prove.
    object.GetTransform().SetPosition({400, 300, 5});
    spawner = object.AddComponent<ArrowSpawner>();
    for (int i = 0; i < ArrowSpawner::kArrowCount; ++i) UiBuilder::Image("Arrow", object);
  }
  void TearDown() override {
    // The content root is global, so leaving it changed would affect tests that run later.
    engine::Resources::SetContentRoot(previousRoot_);
    UiTest::TearDown();
  }

  engine::ui::Image& Arrow(int i) const {
    return *spawner->Owner().GetChild(i)->GetComponent<engine::ui::Image>();
  }
  // Adding a half rounds to the nearest frame, so a quotient just under 4 for 0.2 seconds still
  // gives 4 frames.
  static void Run(float seconds) { Frames(static_cast<int>(seconds / 0.05f + 0.5f), 0.05f); }

  ArrowSpawner* spawner = nullptr;

 private:
  testsupport::TempDir content_;
  std::filesystem::path previousRoot_;
};

TEST_F(ArrowSpawnerTest, ArrowsGoUpOneAfterAnotherAroundTheSpawnerAndFade) {
  // The odd duration of 99 shows that the argument has no effect on the fade.
  spawner->SpawnArrows(true, 99);
  Run(0.2f);
  // At 0.2 s the delay of 0.1 has passed and the one of 0.3 has not.
  EXPECT_NE(Arrow(0).sprite(), nullptr);
  EXPECT_EQ(Arrow(1).sprite(), nullptr);
  Run(0.9f);  // 1.1 s
  EXPECT_NE(Arrow(3).sprite(), nullptr);
  EXPECT_EQ(Arrow(4).sprite(), nullptr);
  Run(0.3f);  // 1.4 s
  for (int i = 0; i < ArrowSpawner::kArrowCount; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(Arrow(i).sprite(), nullptr);
    EXPECT_EQ(Arrow(i).sprite()->rect, engine::Rect(0, 0, 16, 8));
    EXPECT_EQ(Arrow(i).sprite()->pivot, (engine::Vector2{0.5f, 0.5f}));
    const engine::Vector3 p = Arrow(i).Owner().GetTransform().position();
    EXPECT_GE(p.x, 400 - 110);
    EXPECT_LE(p.x, 400 + 29);
    EXPECT_GE(p.y, 300 - 30);
    EXPECT_LE(p.y, 300 + 29);
    EXPECT_EQ(p.z, 0);
  }
  EXPECT_FLOAT_EQ(Arrow(0).color().a, 0.0f);  // up for 1.3 s: faded
  EXPECT_GT(Arrow(4).color().a, 0.0f);        // just up
  // This reaches 2.6 s; the last arrow went up at about 1.3 s and needs one second to fade.
  Run(1.2f);
  EXPECT_FLOAT_EQ(Arrow(4).color().a, 0.0f);
}

TEST_F(ArrowSpawnerTest, WithoutThePictureNothingMoves) {
  spawner->SpawnArrows(false, 1);
  Run(2);
  for (int i = 0; i < ArrowSpawner::kArrowCount; ++i) {
    EXPECT_EQ(Arrow(i).sprite(), nullptr);
    EXPECT_FLOAT_EQ(Arrow(i).color().a, 1.0f);
  }
}

TEST_F(ArrowSpawnerTest, ASpawnerWithFewerChildrenWarnsForTheMissingOnes) {
  engine::Destroy(spawner->Owner().GetChild(4));
  engine::Destroy(spawner->Owner().GetChild(3));
  Frames(1);
  spawner->SpawnArrows(true, 1);
  // Runs past the last delay of 1.3 s, so the calls for children 3 and 4 have both fired and
  // warned.
  Run(1.5f);
  EXPECT_NE(Arrow(2).sprite(), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "ArrowSpawner: no arrow image at child"), 2);
}

TEST_F(ArrowSpawnerTest, ADestroyedSpawnerSpawnsNoMore) {
  spawner->SpawnArrows(true, 1);
  Run(0.2f);
  // Taken before the destroy, because Arrow() reaches the image through the spawner. Only the
  // component is destroyed, so the image stays to be checked.
  engine::ui::Image& last = Arrow(4);
  engine::Destroy(spawner);
  Run(2);
  EXPECT_EQ(last.sprite(), nullptr);
}

}  // namespace
}  // namespace Tolvan::Pilot
