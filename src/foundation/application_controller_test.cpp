/*
 * Runs the pre-load controller through whole scene loads and checks its state, its flags and its
 * log lines at chosen frames. The fixture registers builders for a PreLoad and an Entry scene; a
 * test picks the build list and the load mode, calls StartPreLoad and then steps frames by hand.
 * The load mode has to be chosen before StartPreLoad, because the builder copies it into the
 * controller while the scene is built. State checks therefore depend on the exact number of frames
 * stepped so far.
 */
#include "foundation/application_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "tests/support/engine_fixture.h"

namespace Core::Utilities {
namespace {

using State = ApplicationController::ApplicationState;

class ApplicationControllerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Scenes::RegisterBuilder("PreLoad", [this](engine::Scene& scene) {
      engine::SceneObject* object = engine::SceneObject::Create("App", &scene);
      // The camera sits on the controller's own object, which survives the scene change, so a test
      // can still read this pointer after PreLoad is unloaded.
      camera = object->AddComponent<engine::Camera>();
      auto* added = object->AddComponent<ApplicationController>();
      added->useAsyncSceneLoading = async;
    });
    engine::Scenes::RegisterBuilder(
        "Entry", [](engine::Scene& scene) { engine::SceneObject::Create("EntryRoot", &scene); });
  }
  // List order gives the build indices: by default PreLoad is 0 and Entry is 1. No frame is
  // stepped here, so the caller gets the controller while it is still in Reset.
  ApplicationController& StartPreLoad(std::vector<std::string> build = {"PreLoad", "Entry"}) {
    engine::Scenes::SetBuildList(std::move(build));
    engine::Scenes::LoadScene("PreLoad");
    return ApplicationController::Instance();
  }
  // The controller's lines that contain one of `fragments`, in log order.
  std::vector<std::string> Sequence(const std::vector<std::string>& fragments) const {
    std::vector<std::string> out;
    for (const auto& line : log.Lines()) {
      for (const auto& fragment : fragments) {
        // The fragment is stored, not the line, so the result can be compared with the list of
        // fragments itself. A fragment logged twice appears twice and breaks that equality. The
        // search is case-sensitive, which keeps "Finished unloading unused assets" from also
        // counting as "Unloading unused assets".
        if (line.text.find(fragment) != std::string::npos) out.push_back(fragment);
      }
    }
    return out;
  }

  bool async = false;
  engine::Camera* camera = nullptr;
};

TEST_F(ApplicationControllerTest, ImmediateLoadWalksEveryStateInOrder) {
  ApplicationController& controller = StartPreLoad();
  EXPECT_EQ(controller.PreLoadSceneName(), "PreLoad");
  EXPECT_EQ(controller.State(), State::Reset);
  Frames(1);
  EXPECT_EQ(controller.State(), State::PreLoad);
  Frames(1);  // the load of build index 1 happens at this frame's end
  EXPECT_EQ(controller.State(), State::Load);
  EXPECT_EQ(engine::Scenes::GetActiveScene()->name(), "Entry");
  EXPECT_TRUE(controller.IsLoadingScene());
  // Unload, PostLoad, Ready and Run are still to come, and the release of unused assets is done
  // only in the frame after it started; five frames cover this.
  Frames(5);
  EXPECT_EQ(controller.State(), State::Run);
  EXPECT_FALSE(controller.IsLoadingScene());
  const std::vector<std::string> expected = {"Preload Scene-name: PreLoad",
                                             "Scene Reset",
                                             "Scene Preload",
                                             "Scene Unloaded: PreLoad",
                                             "~ Scene Loaded: Entry (Single)",
                                             "Normal scene-load probably finished?",
                                             "Unloading unused assets",
                                             "Finished unloading unused assets",
                                             "Scene Post-Load",
                                             "Scene Ready"};
  EXPECT_EQ(Sequence(expected), expected);
  // The engine unloads the old scene before it names the new active one.
  EXPECT_TRUE(log.Contains("OnActiveSceneChanged:  -> Entry"));
  // The controller survived the change; its camera went off with the pre-load scene.
  EXPECT_TRUE(ApplicationController::Exists());
  EXPECT_FALSE(camera->enabled());
  Frames(3);
  EXPECT_EQ(controller.State(), State::Run);
}

TEST_F(ApplicationControllerTest, BackgroundLoadWaitsInLoadUntilDone) {
  async = true;
  engine::Scenes::SetAsyncLoadFrames(4);
  ApplicationController& controller = StartPreLoad();
  // Two frames lead to Load, as in the immediate case; the third would leave it there, but the
  // background load is still running.
  Frames(3);
  EXPECT_EQ(controller.State(), State::Load);
  EXPECT_FALSE(log.Contains("Async scene-load finished"));
  Frames(10);
  EXPECT_TRUE(log.Contains("Async scene-load finished"));
  EXPECT_EQ(controller.State(), State::Run);
  EXPECT_EQ(engine::Scenes::GetActiveScene()->name(), "Entry");
}

TEST_F(ApplicationControllerTest, SingleSceneBuildLeavesItInert) {
  ApplicationController& controller = StartPreLoad({"PreLoad"});
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "There must be at least two scenes in the build settings, a pre-load scene "
                      "with this component and an entry scene"),
            1);
  Frames(5);
  EXPECT_EQ(controller.State(), State::Reset);
  EXPECT_FALSE(controller.IsConfiguredCorrectly());
}

TEST_F(ApplicationControllerTest, LaterLoadsRestartAtLoadAndLastSceneIsItsOwnNext) {
  ApplicationController& controller = StartPreLoad();
  Frames(8);
  ASSERT_EQ(controller.State(), State::Run);
  // Entry has index 1 of two scenes, so 1 + 1 = 2 would lie past the end and is held at 1.
  EXPECT_EQ(controller.NextSceneIndex(), 1);  // Entry is last in the build
  // Counting starts after the first load has finished, so only the changes of the second one are
  // seen.
  int notifications = 0;
  *controller.PropertyChanged() +=
      [&](engine::Object*, const Core::PropertyBindingSystem::PropertyChangedEventArgs& e) {
        if (e.PropertyName() == "IsLoadingScene") ++notifications;
      };
  controller.LoadScene("Entry");  // by name: no line even while loading
  controller.LoadScene("Entry");
  controller.LoadScene(1);
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "Already loading another scene"), 1);
  // No frame has passed since the request: the load by name enters Load directly, without going
  // through Reset and PreLoad.
  EXPECT_EQ(controller.State(), State::Load);
  Frames(5);
  EXPECT_EQ(controller.State(), State::Run);
  EXPECT_EQ(notifications, 2);  // on and off; the second load changed nothing
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "Scene Reset"), 1);  // no second Reset
}

}  // namespace
}  // namespace Core::Utilities
