/*
 * Runs a load trigger through engine frames on a chosen platform and checks both roads to the next
 * scene, the direct load and the load through a bundle. Bundle tests write the bundle file and set
 * up the cache first and only then build the galley, because the galley's first frame already
 * starts the download. A firing then either loads at once or leaves the trigger waiting for later
 * frames to finish the load. What must hold between the firing and the scene change is checked
 * inside the firing frame; arrival is checked after it.
 */
#include "player/load_trigger.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/scene_loader.h"
#include "dialogs/storyline.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/core/asset_bundle_cache.h"
#include "engine/core/engine.h"
#include "engine/core/scene_file.h"
#include "engine/render/renderer.h"
#include "engine/resources/files.h"
#include "player/reaction_fixture.h"
#include "scoring/arrow_nav.h"

namespace Core {
namespace {

using Platform = engine::RuntimePlatform;

// Serves both roads: the direct test builds the scene from it, and the bundle file embeds it.
// InCorridor looks for the object named here, so the two must change together.
constexpr const char* kCorridor = R"({"objects": [{"name": "CorridorHatch"}]})";

// The galley with hub, storyline, scene loader, the "Application" music and a load trigger to
// the corridor next to the learner. The platform and the content folder are the test's own.
class LoadTriggerTest : public ReactionTest {
 protected:
  void SetUp() override {
    ReactionTest::SetUp();
    savedPlatform_ = engine::Application::platform();
    savedContent_ = engine::Application::contentPath();
    engine::Application::SetContentPath(dataDir.string());
  }
  void TearDown() override {
    engine::Application::SetPlatform(savedPlatform_);
    engine::Application::SetContentPath(savedContent_);
    ReactionTest::TearDown();
  }

  // The platform has to be set before the frame at the end, since LoadTrigger::Start reads it
  // there to decide whether to start a download.
  LoadTrigger* MakeGalley(Platform platform) {
    engine::Application::SetPlatform(platform);
    MakeLearner({0, 0, 1});
    auto* hub = engine::Scenes::Find(BrisdalSim::kObjectName)->GetComponent<BrisdalSim>();
    storyline_ = engine::SceneObject::Create("Story", scene_)->AddComponent<Storyline>();
    hub->SetStoryline(storyline_);
    hub->SetSceneLoader(engine::SceneObject::Create("Loader", scene_)->AddComponent<SceneLoader>());
    music_ =
        engine::SceneObject::Create("Application", scene_)->AddComponent<engine::AudioSource>();
    engine::SceneObject* door = engine::SceneObject::Create("CorridorDoor", scene_);
    auto* trigger = door->AddComponent<LoadTrigger>();
    trigger->_key = "corridor";
    trigger->loadTo = "Corridor";
    trigger->sceneVersion = 3;
    trigger->audioClip = engine::AudioClip::Create("travel", 1000, 1, 1000);
    // Asks for the opposite of what is expected: LoadTrigger::Start ends with SetListen(false), so
    // the later check that it does not listen proves that this setting is overruled.
    trigger->listenAtStart = true;
    Frames(1);
    return trigger;
  }
  // The file name must equal loadTo plus the extension, inside the content folder, because
  // BundleAddress puts the address together from those parts.
  void WriteCorridorBundle() {
    const std::string bundle =
        std::string(R"({"name": "corridor", "scenes": {"Corridor": )") + kCorridor + "}}";
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(
        dataDir / (std::string("Corridor") + engine::AssetBundleCache::kBundleExtension), bundle));
  }
  // Checks the hatch as well as the name, so a scene that is called Corridor but was built without
  // its contents does not pass.
  static bool InCorridor() {
    engine::Scene* active = engine::Scenes::GetActiveScene();
    return active && active->name() == "Corridor" && engine::Scenes::Find("CorridorHatch");
  }
  // Fires it from the learner's place, the way a tap does.
  static void Fire(LoadTrigger& trigger) {
    // Start switched listening off, so it is switched on here before the trigger is tried.
    trigger.SetListen(true);
    trigger.TryTrigger();
  }

  // Fires in the middle of a frame, as a tap does, and checks there: a scene load then happens
  // at the frame's end, after the checks, instead of under their feet.
  void FireDuringAFrame(LoadTrigger& trigger, const std::function<void()>& check) {
    bool fired = false;
    const int hook = engine::Engine::AddHook(engine::FramePhase::Update, [&] {
      // Lets only the first call fire, should the hook run again before it is removed.
      if (std::exchange(fired, true)) return;
      Fire(trigger);
      check();
    });
    Frames(1);
    // The hook captures this function's locals by reference, so it must be gone before the
    // function returns.
    engine::Engine::RemoveHook(hook);
    // Without this, a hook that never ran would skip every check and the test would still pass.
    EXPECT_TRUE(fired);
  }

  Storyline* storyline_ = nullptr;
  engine::AudioSource* music_ = nullptr;

 private:
  Platform savedPlatform_ = Platform::LinuxPlayer;
  std::string savedContent_;
};

TEST_F(LoadTriggerTest, DesktopsAndAndroidLoadDirectly) {
  struct Case {
    const char* name;
    Platform platform;
    // Differs from the direct load on Android only: Start downloads on whatever is not a desktop
    // player, while the firing there still loads directly.
    bool bundleFromTheStart;
  };
  const std::vector<Case> cases = {
      {"our Linux build", Platform::LinuxPlayer, false},
      {"Windows", Platform::WindowsPlayer, false},
      {"macOS", Platform::OSXPlayer, false},
      {"Android", Platform::Android, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // No bundle is written in this test, so the direct road gets its scene from this builder.
    // Android's download does not matter here, as the firing returns before it looks at it.
    engine::Scenes::RegisterBuilder("Corridor", [](engine::Scene& scene) {
      engine::SceneFile::Build(scene, nlohmann::json::parse(kCorridor), "corridor");
    });
    LoadTrigger* trigger = MakeGalley(c.platform);
    EXPECT_TRUE(log.Contains("AWAKE LOADTRIGGER"));
    EXPECT_TRUE(log.Contains("START LOADTRIGGER"));
    EXPECT_FALSE(trigger->Listen()) << "a load trigger never listens from the start";
    EXPECT_EQ(trigger->download != nullptr, c.bundleFromTheStart);

    FireDuringAFrame(*trigger, [&] {
      EXPECT_TRUE(log.Contains("DIRECT LOAD TO: Corridor"));
      EXPECT_EQ(storyline_->LoadText, "Loading");
      EXPECT_EQ(storyline_->CurrentLocation, "Corridor");
      EXPECT_TRUE(music_->isPlaying());
      EXPECT_EQ(music_->clip()->Name(), "travel");
      EXPECT_EQ(Delivered(), std::vector<std::string>{"corridor"});
    });
    EXPECT_TRUE(InCorridor());
    TearDown();
  }
}

TEST_F(LoadTriggerTest, OtherPlatformsWaitForTheBundleWithProgressThenOpenIt) {
  WriteCorridorBundle();
  // With four frames to a load, one frame after the firing the progress is 0.25, shown as 25%, and
  // three more frames complete it.
  engine::AssetBundleCache::SetLoadFrames(4);
  LoadTrigger* trigger = MakeGalley(Platform::IPhonePlayer);
  ASSERT_NE(trigger->download, nullptr);
  EXPECT_EQ(trigger->download->url(), "file://" + dataDir.string() + "/Corridor" +
                                          engine::AssetBundleCache::kBundleExtension);
  EXPECT_EQ(trigger->download->version(), 3u);
  EXPECT_EQ(trigger->download->priority(), engine::ThreadPriority::Low);

  Fire(*trigger);
  EXPECT_TRUE(trigger->waitForDownload);
  EXPECT_FALSE(log.Contains("DIRECT LOAD TO"));
  Frames(1);
  EXPECT_EQ(storyline_->LoadText, "Downloading (25%)");
  Frames(3);
  EXPECT_TRUE(InCorridor());
}

TEST_F(LoadTriggerTest, AReadyBundleLoadsAtTheFiring) {
  WriteCorridorBundle();
  LoadTrigger* trigger = MakeGalley(Platform::WebGLPlayer);
  // Lets the download finish with nothing fired, so that the firing finds it done and calls
  // LoadLevel itself instead of setting waitForDownload.
  Frames(5);
  ASSERT_TRUE(trigger->download->isDone());
  FireDuringAFrame(*trigger, [&] {
    EXPECT_FALSE(trigger->waitForDownload);
    EXPECT_EQ(storyline_->CurrentLocation, "Corridor");
  });
  EXPECT_TRUE(InCorridor());
}

TEST_F(LoadTriggerTest, TheBundleRoadHidesTheMissionArrowBeforeItLoads) {
  WriteCorridorBundle();
  auto* nav = engine::SceneObject::Create("Arrow", scene_)->AddComponent<ArrowNav>();
  engine::SceneObject* model = engine::SceneObject::Create("ArrowModel", scene_);
  model->AddComponent<engine::Renderer>();
  nav->arrowHead = nav->arrowBody = model;
  LoadTrigger* trigger = MakeGalley(Platform::WebGLPlayer);
  Frames(5);
  nav->SetPoint({1, 0, 1});
  // The arrow must be showing first, or finding it hidden later would prove nothing.
  ASSERT_TRUE(nav->mainArrow->IsVisible());
  // LoadLevel hides the arrow before it asks for the scene, so it is already hidden within the
  // firing frame.
  FireDuringAFrame(*trigger, [&] { EXPECT_FALSE(nav->mainArrow->IsVisible()); });
  EXPECT_TRUE(InCorridor());
  ASSERT_NE(nav->mainArrow.Get(), nullptr) << "the arrow survives the load, hidden";
  EXPECT_FALSE(nav->mainArrow->IsVisible());
}

TEST_F(LoadTriggerTest, AFailedBundleIsReportedOnceAndTheNextFiringTriesAgain) {
  WriteCorridorBundle();
  // The bundle file itself is good, so the injected error is the only cause of failure and the
  // second try can succeed once it is cleared.
  engine::AssetBundleCache::InjectError("disk on fire");
  LoadTrigger* trigger = MakeGalley(Platform::IPhonePlayer);
  Fire(*trigger);
  // Runs well past the failure: LoadLevel drops the download and clears waitForDownload, so later
  // updates return early and the error count stays at one.
  Frames(10);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "disk on fire"), 1) << "not once a frame";
  EXPECT_FALSE(trigger->waitForDownload);
  EXPECT_TRUE(trigger->Listen()) << "the learner can try again";
  EXPECT_FALSE(InCorridor());

  engine::AssetBundleCache::InjectError(std::nullopt);
  // Calls TryTrigger without Fire, so it works only if LoadLevel itself turned listening back on.
  // The download is null by now, which makes the firing start a new one and wait for it.
  trigger->TryTrigger();
  EXPECT_TRUE(trigger->waitForDownload) << "a new load started";
  Frames(5);
  EXPECT_TRUE(InCorridor());
}

}  // namespace
}  // namespace Core
