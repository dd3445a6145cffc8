/*
 * Checks that repeated presses reload a scene once and that a failed reload leaves the button
 * usable. A scene builder counts how often the scene is built, and a listener counts the
 * announcements before each reload.
 */
#include "foundation/reload_current_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace Core::PropertyBindingSystem {
namespace {

// Presses the reload button twice within one frame.
class DoublePress : public engine::Component {
 public:
  void Update() override {
    // Presses on the first update only, so later frames add no presses.
    if (pressed_) return;
    pressed_ = true;
    auto* reload = GetComponent<ReloadCurrentScene>();
    reload->Reload();
    reload->Reload();
  }

 private:
  bool pressed_ = false;
};

class ReloadCurrentSceneTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Deck sits at index 1, so a reload that wrongly used index 0 would not bring it back.
    engine::Scenes::SetBuildList({"Menu", "Deck"});
    engine::Scenes::RegisterBuilder("Deck", [this](engine::Scene& scene) {
      ++builds;
      auto* object = engine::SceneObject::Create("ReloadButton", &scene);
      object->AddComponent<ReloadCurrentScene>();
      // Only the first build presses the button; otherwise each reloaded scene would reload itself
      // again.
      if (builds == 1) object->AddComponent<DoublePress>();
    });
    ReloadCurrentScene::OnBeforeSceneReload().AddListener(listener);
  }
  void TearDown() override {
    // The event is static and outlives the fixture, while the listener captures this, so it must
    // be removed.
    ReloadCurrentScene::OnBeforeSceneReload().RemoveListener(listener);
    EngineTest::TearDown();
  }

  int builds = 0;
  int beforeReloads = 0;
  SceneAction<> listener{[this] { ++beforeReloads; }};
};

TEST_F(ReloadCurrentSceneTest, TwoPressesInOneSceneReloadItOnce) {
  ASSERT_TRUE(engine::Scenes::LoadScene("Deck"));
  EXPECT_EQ(builds, 1);
  Frames(1);
  EXPECT_EQ(beforeReloads, 1);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(engine::Scenes::GetActiveScene()->name(), "Deck");
  // The new scene's component woke and cleared the guard.
  EXPECT_FALSE(ReloadCurrentScene::IsReloading());
  // Two more frames would reveal a second reload that was merely delayed.
  Frames(2);
  EXPECT_EQ(builds, 2);
}

TEST_F(ReloadCurrentSceneTest, AReloadThatCannotStartDoesNotBlockLaterOnes) {
  engine::Scene& loose = engine::Scenes::CreateScene("Loose");  // not in the build list
  auto* reload = engine::SceneObject::Create("Button", &loose)->AddComponent<ReloadCurrentScene>();
  ASSERT_EQ(engine::Scenes::GetActiveScene(), &loose);
  reload->Reload();
  // The announcement precedes the load attempt, so it is counted even when loading fails.
  EXPECT_EQ(beforeReloads, 1);
  EXPECT_FALSE(ReloadCurrentScene::IsReloading());
  EXPECT_TRUE(log.Contains("the active scene could not be reloaded"));
  reload->Reload();
  EXPECT_EQ(beforeReloads, 2);
}

}  // namespace
}  // namespace Core::PropertyBindingSystem
