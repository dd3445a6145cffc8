/*
 * Drives SceneLoader through a real hub scene and checks what ends up in the scenes, the log and
 * the JSMediator context. The base fixture builds a "Game" scene holding hub and loader, and its
 * tests call Load and look for the marker object of the "Next" scene. The derived fixture puts
 * small in-memory bundles into the context, wakes a new loader, then reads back the placed names.
 * The context is reached through static calls and outlives a test, so it is reset on both sides of
 * each one.
 */
#include "app/scene_loader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/js_mediator.h"
#include "engine/core/asset_bundle.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"
#include "ui/widgets/info_box_manager.h"

namespace Core {
namespace {

using engine::LogLevel;

class SceneLoaderTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    JSMediator::ResetToDefaults();
    engine::Scenes::RegisterBuilder(
        "Next", [](engine::Scene& scene) { engine::SceneObject::Create("NextMarker", &scene); });
    engine::Scenes::RegisterBuilder("Game", [](engine::Scene& scene) {
      engine::SceneObject* hub = engine::SceneObject::Create("BrisdalSim", &scene);
      hub->AddComponent<BrisdalSim>();
      hub->AddComponent<SceneLoader>();
    });
    // Loaded last: the builder must be registered by now, and the scene's own SceneLoader wakes
    // here, so bundles still in the context would be consumed before the test starts.
    engine::Scenes::LoadScene("Game");
  }
  void TearDown() override {
    JSMediator::ResetToDefaults();
    EngineTest::TearDown();
  }
  // Looks the loader up afresh on each call. After Load has replaced the "Game" scene there is no
  // such object to find, so a test calls this before the load only.
  static SceneLoader& Loader() {
    return *engine::Scenes::Find("BrisdalSim")->GetComponent<SceneLoader>();
  }
};

TEST_F(SceneLoaderTest, ClearsInfoBoxesThenLoadsSceneInSingleMode) {
  // Added to the hub's own object after the scene is built; the hub still hands it to Load, which
  // is what makes the clearing message appear.
  engine::Scenes::Find("BrisdalSim")->AddComponent<InfoBoxManager>();
  Loader().Load("Next");
  EXPECT_EQ(log.Count(LogLevel::Message, "Clearing message boxes!"), 1);
  EXPECT_NE(engine::Scenes::Find("NextMarker"), nullptr);
  // Single mode replaces the old scene, so "Game" must be gone and not merely inactive.
  EXPECT_EQ(engine::Scenes::GetSceneByName("Game"), nullptr);
  EXPECT_EQ(engine::Scenes::GetActiveScene()->name(), "Next");
}

TEST_F(SceneLoaderTest, SceneWithoutInfoBoxesStillLoads) {
  Loader().Load("Next");
  EXPECT_FALSE(log.Contains("Clearing message boxes!"));
  EXPECT_NE(engine::Scenes::Find("NextMarker"), nullptr);
}

// The loader sits in a scene of its own because the one built by SetUp shares the hub's object and
// is destroyed with it. Load asks for the hub once, hence exactly one error, and goes on to load
// the scene.
TEST_F(SceneLoaderTest, SceneWithoutHubStillLoads) {
  engine::Scene& bare = engine::Scenes::CreateScene("Bare");
  auto* loader = engine::SceneObject::Create("Loader", &bare)->AddComponent<SceneLoader>();
  engine::DestroyImmediate(engine::Scenes::Find("BrisdalSim"));
  loader->Load("Next");
  EXPECT_EQ(log.Count(LogLevel::Error, "Could not find BrisdalSim GameObject"), 1);
  EXPECT_NE(engine::Scenes::Find("NextMarker"), nullptr);
}

// A bundle whose main asset is one object named `objectName`.
JSMediator::Bundle MakeBundle(const std::string& bundleName, const std::string& objectName) {
  // For ("characters", "Crew") the asset "Main" is an object "Crew" with one child "Part", so a
  // test can tell a whole hierarchy from a bare root. The explicit json::array keeps "children" a
  // list even with a single entry.
  const nlohmann::json document = {
      {"name", bundleName},
      {"mainAsset", "Main"},
      {"objects",
       {{"Main",
         {{"name", objectName}, {"children", nlohmann::json::array({{{"name", "Part"}}})}}}}}};
  const std::string text = document.dump();
  return engine::AssetBundle::LoadFromMemory(std::vector<std::uint8_t>(text.begin(), text.end()),
                                             bundleName);
}

class SceneLoaderBundlesTest : public SceneLoaderTest {
 protected:
  // Wakes a loader in a fresh scene of its own.
  void WakeLoader() {
    // The counter gives each scene its own name, "Wake1" then "Wake2", so one test can wake
    // several loaders. Adding the component is what runs Awake; no further call is needed.
    engine::Scene& scene = engine::Scenes::CreateScene("Wake" + std::to_string(++wakes_));
    engine::SceneObject::Create("Loader", &scene)->AddComponent<SceneLoader>();
  }
  // The bundles' objects in the scenes, in the order they were made; twice when made twice.
  static std::vector<std::string> Placed() {
    std::vector<std::string> names;
    engine::Scenes::ForEachObject(
        [&names](engine::SceneObject& object) {
          // Matches whole names, so an object still called "Crew(Clone)" is not counted and the
          // callers check the shortening as well as the placing.
          for (const char* name : {"Audio", "Crew", "Galley", "Workshop"}) {
            if (object.Name() == name) names.push_back(name);
          }
        },
        true);
    return names;
  }

 private:
  int wakes_ = 0;
};

TEST_F(SceneLoaderBundlesTest, WakingPlacesTheAudioCharacterAndExtraBundlesUnderTheirOwnNames) {
  JSMediator::SetAudioBundle(MakeBundle("audio", "Audio"));
  JSMediator::SetCharacterBundle(MakeBundle("characters", "Crew"));
  JSMediator::SetExtraBundles(
      JSMediator::BundleList{MakeBundle("galley", "Galley"), MakeBundle("workshop", "Workshop")});
  WakeLoader();

  EXPECT_EQ(Placed(), (std::vector<std::string>{"Audio", "Crew", "Galley", "Workshop"}));
  EXPECT_NE(engine::Scenes::Find("Crew/Part"), nullptr) << "the whole asset is placed";
  EXPECT_EQ(engine::Scenes::Find("Crew(Clone)"), nullptr);
  // The extras are announced under the name they were made with, in order.
  std::vector<std::string> announced;
  for (const auto& line : log.Lines()) {
    // rfind with position 0 matches only at the start of the line, which makes it a prefix test.
    // The "(Clone)" in the expected texts shows that the warning is logged before the name is
    // shortened.
    if (line.level == LogLevel::Warning && line.text.rfind("INSTANCIATING EXTRA: ", 0) == 0) {
      announced.push_back(line.text);
    }
  }
  EXPECT_EQ(announced, (std::vector<std::string>{"INSTANCIATING EXTRA: Galley(Clone)",
                                                 "INSTANCIATING EXTRA: Workshop(Clone)"}));
  // The context lets go, so a later loader places nothing a second time.
  EXPECT_EQ(JSMediator::AudioBundle(), nullptr);
  EXPECT_EQ(JSMediator::CharacterBundle(), nullptr);
  EXPECT_EQ(JSMediator::ExtraBundles(), std::nullopt);
  // The second loader finds the context empty and returns at once, so the list stays at four names
  // instead of growing to eight.
  WakeLoader();
  EXPECT_EQ(Placed(), (std::vector<std::string>{"Audio", "Crew", "Galley", "Workshop"}));
}

// Awake needs all three entries before it touches any of them. Each case leaves out at least one
// and expects the entries that were set to be there still, so a later loader could use them.
TEST_F(SceneLoaderBundlesTest, WithABundleMissingNothingIsPlacedAndTheContextKeepsThem) {
  struct Case {
    const char* name;
    bool audio;
    bool characters;
    bool extras;
  };
  const Case cases[] = {
      {"no extra list", true, true, false},
      {"no audio", false, true, true},
      {"no characters", true, false, true},
      {"nothing", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops what the previous case left in the context, since a loader that places nothing also
    // clears nothing. No scene cleanup is needed between cases for the same reason.
    JSMediator::ResetToDefaults();
    if (c.audio) JSMediator::SetAudioBundle(MakeBundle("audio", "Audio"));
    if (c.characters) JSMediator::SetCharacterBundle(MakeBundle("characters", "Crew"));
    if (c.extras)
      JSMediator::SetExtraBundles(JSMediator::BundleList{MakeBundle("galley", "Galley")});
    WakeLoader();
    EXPECT_TRUE(Placed().empty());
    EXPECT_EQ(JSMediator::AudioBundle() != nullptr, c.audio);
    EXPECT_EQ(JSMediator::CharacterBundle() != nullptr, c.characters);
    EXPECT_EQ(JSMediator::ExtraBundles().has_value(), c.extras);
  }
}

// An empty list counts as present, unlike std::nullopt: the loader goes ahead, loops over no
// extras and still clears the entry.
TEST_F(SceneLoaderBundlesTest, AnEmptyExtraListStillPlacesTheAudioAndTheCharacters) {
  JSMediator::SetAudioBundle(MakeBundle("audio", "Audio"));
  JSMediator::SetCharacterBundle(MakeBundle("characters", "Crew"));
  JSMediator::SetExtraBundles(JSMediator::BundleList{});
  WakeLoader();
  EXPECT_EQ(Placed(), (std::vector<std::string>{"Audio", "Crew"}));
  EXPECT_FALSE(log.Contains("INSTANCIATING EXTRA"));
  EXPECT_EQ(JSMediator::ExtraBundles(), std::nullopt);
}

// Covers both ways a bundle can fail: one that loads but has no main asset, and a null entry in
// the extra list. Each costs one error and only its own object.
TEST_F(SceneLoaderBundlesTest, ABundleThatCannotBePlacedIsReportedAndTheOthersStillAre) {
  const std::string noMain = R"({"name": "broken", "objects": {}})";
  JSMediator::SetAudioBundle(engine::AssetBundle::LoadFromMemory(
      std::vector<std::uint8_t>(noMain.begin(), noMain.end()), "broken"));
  JSMediator::SetCharacterBundle(MakeBundle("characters", "Crew"));
  // The null comes first to show that the loop carries on to "Workshop" after it.
  JSMediator::SetExtraBundles(JSMediator::BundleList{nullptr, MakeBundle("workshop", "Workshop")});
  WakeLoader();
  EXPECT_EQ(Placed(), (std::vector<std::string>{"Crew", "Workshop"}));
  EXPECT_EQ(log.Count(LogLevel::Error, "Asset bundle 'broken' has no object asset"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "An extra bundle of the session is missing"), 1);
  // The context is cleared before anything is placed, so a bundle that failed is not kept for
  // another try.
  EXPECT_EQ(JSMediator::AudioBundle(), nullptr);
}

}  // namespace
}  // namespace Core
