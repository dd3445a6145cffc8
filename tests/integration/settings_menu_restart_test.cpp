// The settings window in a scene with a player: the learner opens it with its key, drags the
// sensitivity slider and clicks full screen and the highest quality, closes it, and everything
// chosen is in effect at once and again after the app is started anew on the same device.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/brisdal_sim.h"
#include "app/fps_maintainer.h"
#include "app/js_mediator.h"
#include "engine/core/engine.h"
#include "engine/core/preferences.h"
#include "engine/core/scene_object.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/slider.h"
#include "engine/ui/virtual_pointer_input_module.h"
#include "player/player.h"
#include "player/player_control.h"
#include "tests/support/ui_test_scene.h"
#include "ui/widgets/settings_menu.h"

namespace Core {
namespace {

using testing_support::UiBuilder;

class SettingsMenuRestartTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    JSMediator::SetUserDataId(0);
  }
  void TearDown() override {
    JSMediator::ResetToDefaults();
    UiTest::TearDown();
  }

  // The scene as the app loads it: a player, the quality keeper and the settings window, whose
  // toggles are wired to the menu's operations.
  void LoadScene() {
    engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
    engine::SceneObject* playerObject = engine::SceneObject::Create("Player");
    control = playerObject->AddComponent<PlayerControl>();
    control->debug = false;
    playerObject->AddComponent<Player>();
    engine::SceneObject::Create("FPSMaintainer")->AddComponent<FPSMaintainer>()->debug = false;

    pointer = &UiBuilder::EventSystem();
    engine::ui::Canvas& canvas = UiBuilder::Canvas();
    menu = engine::SceneObject::Create("Settings")->AddComponent<SettingsMenu>();
    menu->activateKey = engine::KeyCode::F10;
    engine::ui::RectTransform& window =
        UiBuilder::Rect("Window", canvas.Owner(), {0, 0}, {600, 400});
    menu->settingsWindow = &window;

    engine::ui::RectTransform& sliderRect =
        UiBuilder::Rect("Sensitivity", window.Owner(), {0, 150}, {300, 20});
    slider = sliderRect.Owner().AddComponent<engine::ui::Slider>();
    sliderRect.Owner().AddComponent<engine::ui::Image>();
    menu->slider = slider;

    const char* qualityNames[] = {"Low", "Medium", "Ultra"};
    for (int i = 0; i < 3; ++i) {
      engine::ui::Toggle& t =
          UiBuilder::Toggle(qualityNames[i], window.Owner(), qualityNames[i], false,
                            {-200.0f + 200.0f * static_cast<float>(i), 50});
      menu->qualityToggles.push_back(&t);
    }
    SettingsMenu* m = menu;
    menu->qualityToggles[0]->onValueChanged.Add([m](bool on) { m->QualityLow(on); });
    menu->qualityToggles[1]->onValueChanged.Add([m](bool on) { m->QualityMedium(on); });
    menu->qualityToggles[2]->onValueChanged.Add([m](bool on) { m->QualityHigh(on); });

    engine::ui::Toggle& windowed =
        UiBuilder::Toggle("Windowed", window.Owner(), "Window", false, {-100, -50});
    engine::ui::Toggle& full =
        UiBuilder::Toggle("FullScreen", window.Owner(), "Full screen", false, {100, -50});
    menu->fullscreenToggles = {&windowed, &full};
    windowed.onValueChanged.Add([m](bool on) {
      if (on) m->SetIsFullScreenEnabled(false);
    });
    full.onValueChanged.Add([m](bool on) {
      if (on) m->SetIsFullScreenEnabled(true);
    });
    Frames(1);
  }

  void PressMenuKey() {
    engine::Input::PressKey(engine::KeyCode::F10);
    Frames(2);
  }

  engine::ui::VirtualPointerInputModule* pointer = nullptr;
  SettingsMenu* menu = nullptr;
  engine::ui::Slider* slider = nullptr;
  PlayerControl* control = nullptr;
};

TEST_F(SettingsMenuRestartTest, ChosenSettingsAreAppliedAndKeptAcrossARestart) {
  LoadScene();
  engine::Cursor::SetLockState(engine::CursorLockMode::Locked);
  ASSERT_FALSE(engine::Screen::fullScreen());
  ASSERT_EQ(engine::QualitySettings::GetQualityLevel(), 1) << "a first start chooses medium";

  PressMenuKey();
  ASSERT_TRUE(menu->IsOpen());
  EXPECT_TRUE(control->LockCameraState()) << "the camera does not turn while the menu is open";
  EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::None);
  EXPECT_TRUE(menu->fullscreenToggles[0]->isOn());
  EXPECT_TRUE(menu->qualityToggles[1]->isOn());

  // Four fifths along the slider: sensitivity 2.4.
  const engine::Vector2 centre = CentreOf(engine::ui::RectTransform::Of(slider->Owner()));
  ClickAt(*pointer, {centre.x + 90, centre.y});
  ClickAt(*pointer, CentreOf(engine::ui::RectTransform::Of(menu->fullscreenToggles[1]->Owner())));
  ClickAt(*pointer, CentreOf(engine::ui::RectTransform::Of(menu->qualityToggles[2]->Owner())));
  PressMenuKey();
  ASSERT_FALSE(menu->IsOpen());

  // Applied at once.
  EXPECT_NEAR(control->AxisSensitivity(), 2.4f, 1e-4);
  EXPECT_TRUE(engine::Screen::fullScreen());
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 3);
  EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::Locked);
  EXPECT_FALSE(control->LockCameraState());

  // On the device before the app ends: closing the menu saved the store.
  std::ifstream file(engine::Preferences::FilePath());
  std::stringstream onDisk;
  onDisk << file.rdbuf();
  EXPECT_NE(onDisk.str().find("sensitivity"), std::string::npos) << onDisk.str();

  // The app ends without a save of its own (as in a crash) and starts again on the same device.
  engine::Engine::Reset();
  engine::Preferences::Unload();
  engine::QualitySettings::Reset();
  engine::Screen::SetSize(800, 600);
  ASSERT_TRUE(std::filesystem::exists(engine::Preferences::FilePath()));
  LoadScene();

  EXPECT_TRUE(engine::Screen::fullScreen());
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 3);
  EXPECT_NEAR(control->AxisSensitivity(), 2.4f, 1e-4);
  PressMenuKey();
  EXPECT_NEAR(slider->value(), 0.8f, 1e-4);
  EXPECT_TRUE(menu->fullscreenToggles[1]->isOn());
  EXPECT_FALSE(menu->fullscreenToggles[0]->isOn());
  EXPECT_TRUE(menu->qualityToggles[2]->isOn());
}

}  // namespace
}  // namespace Core
