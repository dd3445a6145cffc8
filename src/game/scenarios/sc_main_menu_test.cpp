/*
 * Runs the menu scenario on a small scene under stepped frames, 60 to the second. The fixture
 * builds the learner, camera, sea and panel in the state opposite to the one the menu should
 * produce, so a passing check means that the start changed something. One test follows the start
 * up to the panel, the other cuts to the front view and ends the menu before its panel is due.
 */
#include "game/scenarios/sc_main_menu.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/image_effects.h"
#include "player/custom_camera_control.h"
#include "player/player.h"
#include "player/player_control.h"
#include "tests/support/scenario_world.h"

namespace {

// The game scene in its menu state: the driver with the menu scenario and its two camera
// positions, the learner with the cinematic camera and its image effect, and the menu panel.
class MenuScenarioTest : public testsupport::ScenarioWorld {
 protected:
  // The effect and the sea start switched off, and disableAdvancedWater is set, so the start has
  // to overrule all three. The two camera spots differ in every coordinate, which lets a single
  // position check tell dock from front. Init comes last, once the camera positions hang below the
  // menu object and camPosObject points to them.
  void SetUp() override {
    ScenarioWorld::SetUp();
    AddPanel(ScMainMenu::kMenuPanel);
    engine::SceneObject* learner = engine::SceneObject::Create("Learner", game);
    learner->AddComponent<Core::PlayerControl>();
    Core::Player* player = learner->AddComponent<Core::Player>();
    camera = learner->AddComponent<Core::CustomCameraControl>();
    engine::SceneObject* cinematic = engine::SceneObject::Create("Cinematic", game);
    camera->customCamera = cinematic;
    effect = cinematic->AddComponent<engine::VignetteAndChromaticAberration>();
    effect->SetEnabled(false);
    player->SetCustomCameraControl(camera);
    water = engine::SceneObject::Create("AdvancedWater", game);
    water->SetActive(false);
    master->advancedWater = water;

    engine::SceneObject* object = engine::SceneObject::CreateChild("MainMenu", *masterObject);
    menu = object->AddComponent<ScMainMenu>();
    menu->scenarioType = ScenarioType::Menu;
    menu->sceneToLoad = SceneNames::None;
    menu->showBlackOutOnStart = false;
    menu->disableAdvancedWater = true;
    engine::SceneObject* positions = engine::SceneObject::CreateChild("CamPositions", *object);
    dock = engine::SceneObject::CreateChild(ScMainMenu::kDockView, *positions);
    dock->GetTransform().SetPosition({10, 2, -4});
    front = engine::SceneObject::CreateChild(ScMainMenu::kFrontView, *positions);
    front->GetTransform().SetPosition({-3, 5, 7});
    menu->camPosObject = engine::Ref<engine::SceneObject>(positions);
    menu->Init();
  }

  TransitionState MenuPanel() { return panels->GetPanel(ScMainMenu::kMenuPanel)->State(); }
  engine::Vector3 CameraAt() const { return camera->customCamera->GetTransform().position(); }

  Core::CustomCameraControl* camera = nullptr;
  engine::VignetteAndChromaticAberration* effect = nullptr;
  engine::SceneObject* water = nullptr;
  ScMainMenu* menu = nullptr;
  engine::SceneObject* dock = nullptr;
  engine::SceneObject* front = nullptr;
};

TEST_F(MenuScenarioTest, StartShowsTheDockWithTheEffectAndTheSeaAndTheMenuOnlyAfterTwoSeconds) {
  Registry();
  // A scale of 0.2 stands in for the epilogue's shrinking; it is set before the driver starts, so
  // the menu's start must bring it back to 1.
  cast[0]->GetTransform().SetLocalScale({0.2f, 0.2f, 0.2f});  // shrunk by the epilogue
  master->InitializeNow();
  ASSERT_TRUE(menu->IsRunning());
  Frames(1);
  EXPECT_TRUE(water->activeSelf()) << "the menu's sea beats the dressing flag";
  EXPECT_TRUE(effect->enabled());
  EXPECT_FLOAT_EQ(cast[0]->GetTransform().localScale().x, 1.0f);
  const engine::Vector3 at = CameraAt();
  EXPECT_NEAR(at.x, 10.0f, 1e-3f);
  EXPECT_NEAR(at.z, -4.0f, 1e-3f);

  // With the frame above this makes 111 frames, 1.85 s, just short of the 2 s delay. The 12 frames
  // after it reach 123, or 2.05 s, when the panel may still be in its transition, so the last
  // check accepts that state too.
  Frames(110);  // 1.85 s
  EXPECT_EQ(MenuPanel(), TransitionState::Hidden) << "no chapter can be chosen yet";
  Frames(12);
  EXPECT_TRUE(panels->GetPanel(ScMainMenu::kMenuPanel)->IsShownOrInShowTransision());
}

TEST_F(MenuScenarioTest, TheFrontViewCutsAtOnceAndAnEndedMenuNeverShowsItsPanel) {
  master->InitializeNow();
  menu->ViewFront();
  Frames(1);
  const engine::Vector3 at = CameraAt();
  EXPECT_NEAR(at.x, -3.0f, 1e-3f);
  EXPECT_NEAR(at.y, 5.0f, 1e-3f);

  master->EndCurrentScenario();
  // 180 frames are 3 s, well past the 2 s at which the panel would have come up.
  Frames(180);
  EXPECT_EQ(MenuPanel(), TransitionState::Hidden) << "a chapter started before the menu showed";
}

}  // namespace
