// The content's game scenes on the road of one chapter: the driver's scene "ScenarioMaster"
// loads quietly into a game scene and parks its scenarios, and in the content's game scene
// "Tolvan_Rubex" a signed-in learner with a new game starts the first chapter from the chapter
// menu, plays it on the loopback platform and closes it through the score-screen scenario.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/settings.h"
#include "backend/playthroughs/playthrough.h"
#include "backend/prefs/online_player_prefs.h"
#include "backend/prefs/serializable_tag_set.h"
#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/image_effects.h"
#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/scenarios/character_getter.h"
#include "game/scenarios/sc_main_menu.h"
#include "game/scenarios/sc_score_screen.h"
#include "game/scenarios/scenario_master.h"
#include "game/shell/chapter_button.h"
#include "game/shell/chapter_state.h"
#include "game/shell/chapter_state_manager.h"
#include "game/shell/main_menu_script.h"
#include "game/shell/tolvan_savegame.h"
#include "game/shell/tolvan_score_and_tag_tracker.h"
#include "game/shell/tolvan_user.h"
#include "game/shell/tolvan_user_handler.h"
#include "player/custom_camera_control.h"
#include "player/player.h"
#include "player/player_control.h"
#include "scoring/score.h"
#include "tests/support/backend_platform_fixture.h"
#include "tests/support/misc_stepped_panel.h"
#include "tests/support/scenario_world.h"
#include "ui/panels/panel_supervisor.h"

namespace {

using Chapters = ScenarioMaster::Chapters;
using ScenarioType = ScenarioMaster::ScenarioType;
using Lock = ScenarioMaster::ChapterLockStatus;
using Panels = Core::Gui::PanelSupervision::PanelSupervisor;
using Prefs = Core::Utilities::OnlinePlayerPrefs;
using Playthrough = Core::Backend::Playthrough;

// Warnings and errors so far, one per line, without the progress traces of the playthrough
// reports and the synced preferences (marked "---").
std::string Complaints(const testsupport::LogCapture& log) {
  std::string text;
  for (const auto& line : log.Lines()) {
    if (engine::LogSeverity(line.level) < engine::LogSeverity(engine::LogLevel::Warning)) continue;
    if (line.text.starts_with("---")) continue;
    text += line.text + "\n";
  }
  return text;
}

class ContentScenesTest : public testsupport::BackendPlatformTest {
 protected:
  void SetUp() override {
    config_.dataRoot = std::string(SIM_CONTENT_DIR) + "/platform";
    BackendPlatformTest::SetUp();
    Core::Utilities::OnlinePlayerPrefs::ResetStatics();
    Core::Backend::Playthrough::ResetState();
    engine::Application::SetContentPath(SIM_CONTENT_DIR);
    engine::Resources::SetContentRoot(SIM_CONTENT_DIR);
    ASSERT_TRUE(engine::Scenes::LoadBuildList(SIM_CONTENT_DIR "/build.json"));
  }
  void TearDown() override {
    Core::Backend::Playthrough::ResetState();
    Core::Utilities::OnlinePlayerPrefs::ResetStatics();
    BackendPlatformTest::TearDown();
  }

  // Frames until `done` holds, at most `frames` of 1/60 s.
  static bool Until(const std::function<bool()>& done, int frames = 600) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
};

// A game scene made by hand with what the menu scenario uses: the hub, the panels, the learner
// with the cinematic camera and its image effect, and an empty cast.
TEST_F(ContentScenesTest, TheDriversSceneLoadsQuietlyAndParksBothScenariosBeforeTheMenuRuns) {
  engine::Scene& game = engine::Scenes::CreateScene("Tolvan_Rubex");
  engine::SceneObject* hub = engine::SceneObject::Create("BrisdalSim", &game);
  hub->AddComponent<Core::Settings>();
  hub->AddComponent<Core::BrisdalSim>();
  engine::SceneObject::Create("Carrier", &game)->AddComponent<Core::DataCarrier>();
  auto* panels = engine::SceneObject::Create("Panels", &game)->AddComponent<Panels>();
  for (const char* name : {"BlackOutManual", "GamePlayPanel", "FadeTextPanel", "ScenarioDropdown",
                           "Hud", ScMainMenu::kMenuPanel}) {
    auto* panel =
        engine::SceneObject::Create(name, &game)->AddComponent<testsupport::SteppedPanel>();
    panel->transitionDuration = 0.1f;
    panel->Init();
    panels->AddPanel(*panel);
  }
  engine::SceneObject* learner = engine::SceneObject::Create("Learner", &game);
  learner->AddComponent<Core::PlayerControl>();
  auto* player = learner->AddComponent<Core::Player>();
  auto* camera = learner->AddComponent<Core::CustomCameraControl>();
  engine::SceneObject* cinematic = engine::SceneObject::Create("Cinematic", &game);
  camera->customCamera = cinematic;
  cinematic->AddComponent<engine::VignetteAndChromaticAberration>();
  player->SetCustomCameraControl(camera);
  engine::SceneObject::Create("Cast", &game)->AddComponent<CharacterGetter>();

  const auto load = ScenarioMaster::LoadSceneAsync(ScenarioMaster::kMasterSceneName,
                                                   engine::LoadSceneMode::Additive);
  ASSERT_NE(load, nullptr);
  ASSERT_TRUE(Until([&] { return load->isDone(); }));
  ASSERT_TRUE(ScenarioMaster::Exists());
  EXPECT_EQ(Complaints(log), "") << "the scene loads and wakes without a complaint";

  ScenarioMaster& driver = ScenarioMaster::Instance();
  EXPECT_EQ(driver.scenarioToken, ScenarioMaster::kDefaultScenarioToken);
  EXPECT_EQ(driver.startScenarioType, ScenarioType::Menu);
  // The world dressing, the skies and the score bar are all there.
  for (const auto& [field, object] :
       std::vector<std::pair<const char*, engine::Ref<engine::SceneObject>>>{
           {"advancedWater", driver.advancedWater},
           {"simpleWater", driver.simpleWater},
           {"skyLine", driver.skyLine},
           {"ripples", driver.ripples},
           {"defualtDirectionals", driver.defualtDirectionals},
           {"alternativeDirectionals", driver.alternativeDirectionals},
           {"birdsParticle", driver.birdsParticle},
           {"fireWorks", driver.fireWorks},
           {"badWeather", driver.badWeather},
           {"rocks", driver.rocks}}) {
    EXPECT_TRUE(object) << field;
  }
  EXPECT_NE(driver.defaultSkybox, nullptr);
  EXPECT_NE(driver.alternativeSkybox, nullptr);
  EXPECT_NE(driver.defaultSkybox, driver.alternativeSkybox);
  EXPECT_NE(driver.TweakableTransform(), nullptr);
  EXPECT_NE(driver.FrontShipCamTrans(), nullptr);
  EXPECT_TRUE(driver.scoreBar);
  EXPECT_TRUE(driver.autonomeNpcConversation);

  driver.InitializeNow();
  ASSERT_EQ(driver.scenarios.size(), 2u);
  auto* menu = dynamic_cast<ScMainMenu*>(driver.scenarios[0].Get());
  auto* screen = dynamic_cast<ScScoreScreen*>(driver.scenarios[1].Get());
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(screen->Owner().activeSelf()) << "parked until a chapter ends";
  EXPECT_FALSE(screen->IsRunning());
  EXPECT_EQ(screen->GetScenarioType(), ScenarioType::ScoreScreen);
  EXPECT_EQ(screen->BelongsToChapter(), Chapters::All) << "the closed chapter stays current";
  EXPECT_NE(screen->GetCamPosTransform(ScScoreScreen::kCameraPosition), nullptr);
  ASSERT_TRUE(screen->activateOnFristEvent);
  EXPECT_FALSE(screen->activateOnFristEvent->activeSelf()) << "the backdrop waits hidden";

  ASSERT_TRUE(menu->IsRunning()) << "the menu starts without a blackout";
  EXPECT_EQ(driver.GetCurrentScenario(), menu);
  EXPECT_EQ(driver.GetCurrentChapter(), Chapters::None);
  EXPECT_TRUE(driver.advancedWater->activeSelf());
  ASSERT_TRUE(Until([&] { return panels->IsPanelShowing(ScMainMenu::kMenuPanel); }));
  EXPECT_EQ(Complaints(log), "");
}

}  // namespace
