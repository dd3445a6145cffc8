#include "app/fps_maintainer.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/js_mediator.h"
#include "characters/character.h"
#include "engine/core/input.h"
#include "engine/core/preferences.h"
#include "engine/core/scene_object.h"
#include "engine/render/quality_settings.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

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
    maintainer.OnQualityChanged().AddListener([this](int level) { changes_.push_back(level); });
    Frames(1);
    return maintainer;
  }
  std::vector<int> changes_;
};

TEST_F(FPSMaintainerTest, AFirstStartChoosesMediumAndRemembersIt) {
  FPSMaintainer& maintainer = Started();
  EXPECT_EQ(engine::Preferences::GetInt("0-RenderQuality"), 1);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
  EXPECT_EQ(maintainer.VisualQuality(), 1);
  EXPECT_EQ(changes_, std::vector<int>{1});
}

TEST_F(FPSMaintainerTest, TheRememberedLevelOfTheSignedInUserIsApplied) {
  JSMediator::SetUserDataId(42);
  engine::Preferences::SetInt("42-RenderQuality", 3);
  engine::Preferences::SetInt("0-RenderQuality", 0);
  FPSMaintainer& maintainer = Started();
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 3) << "the stored level is applied";
  EXPECT_TRUE(engine::QualitySettings::lastChangeAppliedExpensiveChanges());
  EXPECT_EQ(changes_, std::vector<int>{3});
  EXPECT_EQ(maintainer.KeyedUserId(), 42);
}

TEST_F(FPSMaintainerTest, SigningInAfterTheStartSwitchesToThatUsersLevel) {
  engine::Preferences::SetInt("7-RenderQuality", 0);
  FPSMaintainer& maintainer = Started();
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
  JSMediator::SetUserDataId(7);
  Frames(1);
  EXPECT_EQ(maintainer.KeyedUserId(), 7);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
  maintainer.SetQualityUltra();
  EXPECT_EQ(engine::Preferences::GetInt("7-RenderQuality"), 3);
  EXPECT_EQ(engine::Preferences::GetInt("0-RenderQuality"), 1) << "the other key is untouched";
  EXPECT_EQ(changes_, (std::vector<int>{1, 0, 3}));
}

TEST_F(FPSMaintainerTest, AnOverrideKeepsTheLevelAlone) {
  auto& maintainer = FPSMaintainer::Instance();
  maintainer.IsQualitySettingOverride = true;
  engine::QualitySettings::SetQualityLevel(2);
  Frames(1);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
  EXPECT_FALSE(engine::Preferences::HasKey("0-RenderQuality") &&
               engine::Preferences::GetInt("0-RenderQuality") != FPSMaintainer::kNeverSet);
}

TEST_F(FPSMaintainerTest, SettingTheSameLevelAgainStillAppliesAndAnnounces) {
  FPSMaintainer& maintainer = Started();
  const int sets = engine::QualitySettings::changeCount();
  maintainer.SetQualityMedium();
  EXPECT_EQ(engine::QualitySettings::changeCount(), sets) << "the engine level is left alone";
  EXPECT_EQ(changes_, (std::vector<int>{1, 1}));
  maintainer.SetQualityLow();
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
  EXPECT_EQ(engine::Preferences::GetInt("0-RenderQuality"), 0);
}

TEST_F(FPSMaintainerTest, LevelsSetTheCharactersLevelOfDetailLimits) {
  auto* character = engine::SceneObject::Create("Captain")->AddComponent<Character>();
  FPSMaintainer& maintainer = Started();
  EXPECT_EQ(character->HighLodLimit, 10);  // Medium at start: the "Good" table
  EXPECT_EQ(character->StaticLodLimit, 25);
  maintainer.SetQualityLow();
  EXPECT_EQ(character->HighLodLimit, 3);
  EXPECT_EQ(character->MediumLodLimit, 6);
  EXPECT_EQ(character->LowLodLimit, 10);
  EXPECT_EQ(character->StaticLodLimit, 15);
  maintainer.SetQualityHigh();
  EXPECT_EQ(character->HighLodLimit, 30);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
}

TEST_F(FPSMaintainerTest, FullScreenSwitchesReportWhenTheScreenGetsThere) {
  FPSMaintainer& maintainer = Started();
  engine::Screen::SetFullScreen(false);
  std::vector<bool> before, after;
  maintainer.OnBeforeFullscreenStateChange().AddListener([&](bool on) { before.push_back(on); });
  maintainer.OnFullscreenStateChangeComplete().AddListener([&](bool on) { after.push_back(on); });
  maintainer.SetFullScreen(false);
  EXPECT_TRUE(before.empty()) << "already windowed";
  maintainer.SetFullScreen(true);
  EXPECT_TRUE(maintainer.IsSwitchingFullscreenState());
  EXPECT_EQ(before, std::vector<bool>{true});
  const auto native = FPSMaintainer::NativeScreenResolution();
  EXPECT_EQ(engine::Screen::width(), native.width);
  Frames(1);
  EXPECT_FALSE(maintainer.IsSwitchingFullscreenState());
  EXPECT_EQ(after, std::vector<bool>{true});
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "Switched to fullscreen"), 1);
  maintainer.FlipFullScreen();
  Frames(1);
  EXPECT_EQ(after, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace Core
