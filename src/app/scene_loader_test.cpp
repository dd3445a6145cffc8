#include "app/scene_loader.h"

#include <gtest/gtest.h>

#include "app/brisdal_sim.h"
#include "engine/core/scene.h"
#include "tests/support/engine_fixture.h"
#include "ui/widgets/info_box_manager.h"

namespace Core {
namespace {

using engine::LogLevel;

class SceneLoaderTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Scenes::RegisterBuilder(
        "Next", [](engine::Scene& scene) { engine::SceneObject::Create("NextMarker", &scene); });
    engine::Scenes::RegisterBuilder("Game", [](engine::Scene& scene) {
      engine::SceneObject* hub = engine::SceneObject::Create("BrisdalSim", &scene);
      hub->AddComponent<BrisdalSim>();
      hub->AddComponent<SceneLoader>();
    });
    engine::Scenes::LoadScene("Game");
  }
  static SceneLoader& Loader() {
    return *engine::Scenes::Find("BrisdalSim")->GetComponent<SceneLoader>();
  }
};

TEST_F(SceneLoaderTest, ClearsInfoBoxesThenLoadsSceneInSingleMode) {
  engine::Scenes::Find("BrisdalSim")->AddComponent<InfoBoxManager>();
  Loader().Load("Next");
  EXPECT_EQ(log.Count(LogLevel::Message, "Clearing message boxes!"), 1);
  EXPECT_NE(engine::Scenes::Find("NextMarker"), nullptr);
  EXPECT_EQ(engine::Scenes::GetSceneByName("Game"), nullptr);
  EXPECT_EQ(engine::Scenes::GetActiveScene()->name(), "Next");
}

TEST_F(SceneLoaderTest, SceneWithoutInfoBoxesStillLoads) {
  Loader().Load("Next");
  EXPECT_FALSE(log.Contains("Clearing message boxes!"));
  EXPECT_NE(engine::Scenes::Find("NextMarker"), nullptr);
}

TEST_F(SceneLoaderTest, SceneWithoutHubStillLoads) {
  engine::Scene& bare = engine::Scenes::CreateScene("Bare");
  auto* loader = engine::SceneObject::Create("Loader", &bare)->AddComponent<SceneLoader>();
  engine::DestroyImmediate(engine::Scenes::Find("BrisdalSim"));
  loader->Load("Next");
  EXPECT_EQ(log.Count(LogLevel::Error, "Could not find BrisdalSim GameObject"), 1);
  EXPECT_NE(engine::Scenes::Find("NextMarker"), nullptr);
}

}  // namespace
}  // namespace Core
