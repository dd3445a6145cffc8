/*
 * Checks that the quality maintainer keeps the stored level per user, the renderer's level, the
 * characters' level-of-detail limits and the material shaders in step. Most tests prepare
 * preferences or the user id, then call Started(), which adds a listener and runs one frame so
 * that the start step picks a level. After that the setters take effect within the call, while a
 * changed user id and a completed full screen switch show up only after another frame. The tests
 * read the results from the engine's own state, from the recorded change events and from the
 * captured log.
 */
#include "app/fps_maintainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/js_mediator.h"
#include "characters/character.h"
#include "engine/core/input.h"
#include "engine/core/preferences.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/quality_settings.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

// The user id is static state in JSMediator, so it is set to 0 before each test and reset
// afterwards. Preference keys therefore begin with "0-" until a test sets another id.
class FPSMaintainerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    JSMediator::SetUserDataId(0);
  }
  void TearDown() override {
    JSMediator::ResetToDefaults();
    EngineTest::TearDown();
  }
  // A maintainer that has started (start steps run at the next frame).
  FPSMaintainer& Started() {
    auto& maintainer = FPSMaintainer::Instance();
    maintainer.debug = false;
    // Added before the first frame, so the level chosen by the start step is recorded too and is
    // the first entry of changes_.
    maintainer.OnQualityChanged().AddListener([this](int level) { changes_.push_back(level); });
    Frames(1);
    return maintainer;
  }
  std::vector<int> changes_;
};

TEST_F(FPSMaintainerTest, AFirstStartChoosesMediumAndRemembersIt) {
  FPSMaintainer& maintainer = Started();
  // The key is the user id, a dash and kPreferenceName, so user 0 gives "0-RenderQuality"; Medium
  // is 1.
  EXPECT_EQ(engine::Preferences::GetInt("0-RenderQuality"), 1);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
  EXPECT_EQ(maintainer.VisualQuality(), 1);
  EXPECT_EQ(changes_, std::vector<int>{1});
}

TEST_F(FPSMaintainerTest, TheRememberedLevelOfTheSignedInUserIsApplied) {
  JSMediator::SetUserDataId(42);
  // Both keys are filled before the start and with different levels, so reading the wrong user's
  // key would give 0 where 3 is expected.
  engine::Preferences::SetInt("42-RenderQuality", 3);
  engine::Preferences::SetInt("0-RenderQuality", 0);
  FPSMaintainer& maintainer = Started();
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 3) << "the stored level is applied";
  // The flag describes the engine's latest level change, which here is the one made by the start
  // step.
  EXPECT_TRUE(engine::QualitySettings::lastChangeAppliedExpensiveChanges());
  EXPECT_EQ(changes_, std::vector<int>{3});
  EXPECT_EQ(maintainer.KeyedUserId(), 42);
}

TEST_F(FPSMaintainerTest, SigningInAfterTheStartSwitchesToThatUsersLevel) {
  // Level 0 differs from the Medium that user 0 gets at the start, so the switch to user 7 is
  // visible.
  engine::Preferences::SetInt("7-RenderQuality", 0);
  FPSMaintainer& maintainer = Started();
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
  // Setting the id does not call the maintainer; it notices the new user in its own update, so a
  // frame has to pass before the checks.
  JSMediator::SetUserDataId(7);
  Frames(1);
  EXPECT_EQ(maintainer.KeyedUserId(), 7);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
  maintainer.SetQualityUltra();
  EXPECT_EQ(engine::Preferences::GetInt("7-RenderQuality"), 3);
  EXPECT_EQ(engine::Preferences::GetInt("0-RenderQuality"), 1) << "the other key is untouched";
  // 1 comes from the start as user 0, 0 from following user 7, and 3 from SetQualityUltra().
  EXPECT_EQ(changes_, (std::vector<int>{1, 0, 3}));
}

TEST_F(FPSMaintainerTest, AnOverrideKeepsTheLevelAlone) {
  auto& maintainer = FPSMaintainer::Instance();
  // The flag must be set before the first frame, which is why Started() is not used: without it
  // the start step would replace level 2 with Medium.
  maintainer.IsQualitySettingOverride = true;
  engine::QualitySettings::SetQualityLevel(2);
  Frames(1);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
  // The key may exist as long as it holds kNeverSet (-100); what must not happen is that a real
  // level is remembered.
  EXPECT_FALSE(engine::Preferences::HasKey("0-RenderQuality") &&
               engine::Preferences::GetInt("0-RenderQuality") != FPSMaintainer::kNeverSet);
}

TEST_F(FPSMaintainerTest, SettingTheSameLevelAgainStillAppliesAndAnnounces) {
  FPSMaintainer& maintainer = Started();
  // Taken after the start step, so the comparison covers the setter call alone.
  const int sets = engine::QualitySettings::changeCount();
  maintainer.SetQualityMedium();
  EXPECT_EQ(engine::QualitySettings::changeCount(), sets) << "the engine level is left alone";
  // The first 1 is from the start and the second from the repeated Medium: listeners hear each
  // set, even when the engine has nothing to change.
  EXPECT_EQ(changes_, (std::vector<int>{1, 1}));
  maintainer.SetQualityLow();
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
  EXPECT_EQ(engine::Preferences::GetInt("0-RenderQuality"), 0);
}

TEST_F(FPSMaintainerTest, LevelsSetTheCharactersLevelOfDetailLimits) {
  // Created before the start so that the first level change already finds a character to update.
  auto* character = engine::SceneObject::Create("Captain")->AddComponent<Character>();
  FPSMaintainer& maintainer = Started();
  EXPECT_EQ(character->HighLodLimit, 10);  // Medium at start: the "Good" table
  EXPECT_EQ(character->StaticLodLimit, 25);
  maintainer.SetQualityLow();
  // Low uses the "Fastest" table, whose limits are 3, 6, 10 and 15.
  EXPECT_EQ(character->HighLodLimit, 3);
  EXPECT_EQ(character->MediumLodLimit, 6);
  EXPECT_EQ(character->LowLodLimit, 10);
  EXPECT_EQ(character->StaticLodLimit, 15);
  maintainer.SetQualityHigh();
  // High takes its limits from the "Fantastic" table, which begins with 30.
  EXPECT_EQ(character->HighLodLimit, 30);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
}

TEST_F(FPSMaintainerTest, FullScreenSwitchesReportWhenTheScreenGetsThere) {
  FPSMaintainer& maintainer = Started();
  // Puts the screen in a known state directly through the engine, before the listeners exist, so
  // that the next request for a window asks for no change.
  engine::Screen::SetFullScreen(false);
  std::vector<bool> before, after;
  maintainer.OnBeforeFullscreenStateChange().AddListener([&](bool on) { before.push_back(on); });
  maintainer.OnFullscreenStateChangeComplete().AddListener([&](bool on) { after.push_back(on); });
  maintainer.SetFullScreen(false);
  EXPECT_TRUE(before.empty()) << "already windowed";
  maintainer.SetFullScreen(true);
  // The first event is sent inside SetFullScreen(); the completion event has to wait for an update
  // that finds the screen in the requested state.
  EXPECT_TRUE(maintainer.IsSwitchingFullscreenState());
  EXPECT_EQ(before, std::vector<bool>{true});
  const auto native = FPSMaintainer::NativeScreenResolution();
  EXPECT_EQ(engine::Screen::width(), native.width);
  Frames(1);
  EXPECT_FALSE(maintainer.IsSwitchingFullscreenState());
  EXPECT_EQ(after, std::vector<bool>{true});
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "Switched to fullscreen"), 1);
  // The flip reads the current state, which is full screen by now, and so requests a window; the
  // completion listener then receives false.
  maintainer.FlipFullScreen();
  Frames(1);
  EXPECT_EQ(after, (std::vector<bool>{true, false}));
}


TEST_F(FPSMaintainerTest, EachLevelGivesTheQualityMaterialsItsShader) {
  // Set in the scene as the shared material assets that the ship's renderers draw with.
  engine::Scenes::RegisterBuilder("Ship", [](engine::Scene& scene) {
    // The quality list refers by name to Steel and Planks, defined with the renderers above it,
    // while Glass is left out as the control. A failed ASSERT_TRUE returns from this builder only,
    // not from the test.
    ASSERT_TRUE(engine::SceneFile::Build(scene, nlohmann::json::parse(R"({"objects": [
      {"name": "Hull", "components": [{"type": "Renderer", "fields": {"materials": [
        {"name": "Steel", "shader": "Authored"}, {"name": "Glass", "shader": "Glass"}]}}]},
      {"name": "Deck", "components": [{"type": "Renderer", "fields": {"materials": [
        {"name": "Planks", "shader": "Authored"}]}}]},
      {"name": "Quality", "components": [{"type": "Core.FPSMaintainer", "fields": {
        "debug": false,
        "highQShader": {"name": "HighQ", "shader": "Bumped Specular"},
        "lowQShader": {"name": "LowQ", "shader": "Diffuse"},
        "highQMaterials": ["Steel", "Planks"]}}]}]})"), "Ship"));
  });
  ASSERT_TRUE(engine::Scenes::LoadScene("Ship"));
  // Slots follow the order of the materials in the scene text: slot 0 of Hull is Steel and slot 1
  // is Glass.
  const auto shaderOf = [](const char* object, std::size_t slot) {
    auto* renderer = engine::Scenes::Find(object)->GetComponent<engine::Renderer>();
    return renderer->sharedMaterials().at(slot)->shaderName();
  };
  Frames(1);
  EXPECT_EQ(shaderOf("Hull", 0), "Bumped Specular") << "the start sets Medium";
  EXPECT_EQ(shaderOf("Deck", 0), "Bumped Specular");
  EXPECT_EQ(shaderOf("Hull", 1), "Glass") << "a material not in the list keeps its shader";

  FPSMaintainer& maintainer = FPSMaintainer::Instance();
  struct Case {
    void (FPSMaintainer::*set)();
    const char* shader;
  };
  // Low comes before each of the other levels, so every "Bumped Specular" must result from a real
  // swap back and cannot be left over from the previous case.
  const Case cases[] = {
      {&FPSMaintainer::SetQualityLow, "Diffuse"},
      {&FPSMaintainer::SetQualityUltra, "Bumped Specular"},
      {&FPSMaintainer::SetQualityLow, "Diffuse"},
      {&FPSMaintainer::SetQualityHigh, "Bumped Specular"},
      {&FPSMaintainer::SetQualityLow, "Diffuse"},
      {&FPSMaintainer::SetQualityMedium, "Bumped Specular"},
  };
  for (const Case& c : cases) {
    (maintainer.*c.set)();
    EXPECT_EQ(shaderOf("Hull", 0), c.shader) << "level " << maintainer.VisualQuality();
    EXPECT_EQ(shaderOf("Deck", 0), c.shader) << "level " << maintainer.VisualQuality();
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(FPSMaintainerTest, WithoutAShaderMaterialTheQualityMaterialsKeepTheirShaders) {
  auto steel = std::make_shared<engine::Material>("Steel", "Authored");
  FPSMaintainer& maintainer = FPSMaintainer::Instance();
  maintainer.debug = false;
  maintainer.highQShader = std::make_shared<engine::Material>("HighQ", "Bumped Specular");
  // The null entry checks that the swap passes over empty slots in the list; lowQShader stays
  // unset for the second call.
  maintainer.highQMaterials = {steel, nullptr};
  maintainer.EnableSpecularAndBump(true);
  EXPECT_EQ(steel->shaderName(), "Bumped Specular");
  maintainer.EnableSpecularAndBump(false);
  // The swap to the low shader is refused as a whole, so the shader from the first call remains.
  EXPECT_EQ(steel->shaderName(), "Bumped Specular");
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "No lowQShader material to take the shader from"),
            1);

  // With nothing to swap, a missing shader material does not matter.
  maintainer.highQMaterials.clear();
  maintainer.EnableSpecularAndBump(false);
  // Still the single error from the earlier call; the empty list adds none.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

}  // namespace
}  // namespace Core
