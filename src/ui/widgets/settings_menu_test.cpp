/*
 * Drives a settings menu inside a small UI scene and checks what it leaves in the controls, player
 * components, preferences, cursor, screen, log and clipboard. The fixture's helpers build the
 * menu, and a player where a test needs one; Frames(1) then lets the menu start, so whatever the
 * start reads has to be in place before that call. Afterwards the tests call the public operations
 * or move the slider, and read the results.
 */
#include "ui/widgets/settings_menu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/console_plus_live.h"
#include "app/console_settings.h"
#include "app/fps_maintainer.h"
#include "app/js_mediator.h"
#include "engine/core/debug.h"
#include "engine/core/preferences.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/slider.h"
#include "player/first_person_control.h"
#include "player/i_player_controller.h"
#include "player/player.h"
#include "player/player_control.h"
#include "player/player_entity.h"
#include "tests/support/ui_test_scene.h"
#include "ui/widgets/gui_managed_panel.h"

namespace Core {
namespace {

using testing_support::UiBuilder;

// A body controller that only records what the menu asks of it.
class RecordingController : public engine::Component, public IPlayerController {
 public:
  // Calls are counted because the flag alone cannot tell "nothing happened" from a freeze followed
  // by an unfreeze.
  void Freeze() override {
    frozen = true;
    ++freezes;
  }
  void Unfreeze() override {
    frozen = false;
    ++unfreezes;
  }
  // Answers from the flag that tests write directly, so a test can play another holder without
  // raising freezes.
  bool IsFrozen() const override { return frozen; }
  void SetPosition(const engine::Transform&) override {}
  bool IsMovingForward() const override { return false; }
  bool IsMovingBackward() const override { return false; }
  bool Enabled() const override { return true; }
  void SetEnabled(bool) override {}
  engine::Vector3 DeltaPosition() const override { return {0, 0, 0}; }
  float AxisSensitivity() const override { return sensitivity; }
  void SetAxisSensitivity(float value) override { sensitivity = value; }

  bool frozen = false;
  int freezes = 0;
  int unfreezes = 0;
  float sensitivity = 1;
};

// The helpers leave pointers to what they make in the fields below; the scene objects own the
// components. A pointer stays null until its helper has run, so a test without AddPlayer must not
// use control.
class SettingsMenuTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    JSMediator::SetUserDataId(0);
    FPSMaintainer::Instance().debug = false;
    canvas = &UiBuilder::Canvas();
  }
  void TearDown() override {
    // Tokens and console settings are static and would otherwise carry over into the next test of
    // the same process.
    JSMediator::ResetToDefaults();
    ConsoleSystem::ConsoleSettings::Reset();
    UiTest::TearDown();
  }

  // A menu with a window, a button, a slider, three quality toggles and the window-mode pair.
  SettingsMenu& Menu() {
    // AddComponent can precede the wiring because the menu's Start waits for the next frame; a
    // test may still add references, such as the invert pair, before it calls Frames.
    engine::SceneObject* object = engine::SceneObject::Create("Settings");
    menu = object->AddComponent<SettingsMenu>();
    window = &UiBuilder::Rect("Window", canvas->Owner());
    button = &UiBuilder::Button("Open", canvas->Owner(), "Settings");
    engine::ui::RectTransform& sliderRect = UiBuilder::Rect("Sensitivity", window->Owner());
    sliderObject = sliderRect.Owner().AddComponent<engine::ui::Slider>();
    menu->settingsWindow = window;
    menu->settingsButton = button->Owner().GetComponent<engine::ui::RectTransform>();
    menu->slider = sliderObject;
    // The position in the list counts, not the name: the third toggle is the one lit for quality
    // level 3. All are built off, so one found on was switched later.
    for (const char* name : {"Low", "Medium", "Ultra"}) {
      engine::ui::Toggle& t = UiBuilder::Toggle(name, window->Owner(), name, false);
      menu->qualityToggles.push_back(&t);
    }
    for (const char* name : {"Windowed", "FullScreen"}) {
      engine::ui::Toggle& t = UiBuilder::Toggle(name, window->Owner(), name, false);
      menu->fullscreenToggles.push_back(&t);
    }
    return *menu;
  }

  // Control must derive from PlayerControl: the caller gets the exact type back, while the fixture
  // keeps the base pointer for shared checks. Player is added last, when the hub and the control
  // it takes already exist.
  template <class Control = PlayerControl>
  Control& AddPlayer() {
    // The player takes its control only in a scene with the hub.
    engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
    engine::SceneObject* object = engine::SceneObject::Create("Player");
    Control* added = object->AddComponent<Control>();
    control = added;
    control->debug = false;
    object->AddComponent<Player>();
    return *added;
  }

  // The entity is inactive while it is put together, so playerReference is set before the
  // component runs in an active object. The controller sits on the separate body that the
  // reference names.
  RecordingController& AddPlayerEntity() {
    engine::SceneObject* body = engine::SceneObject::Create("Body");
    entityController = body->AddComponent<RecordingController>();
    engine::SceneObject* entity = engine::SceneObject::Create("PlayerEntity");
    entity->SetActive(false);
    entity->AddComponent<PlayerEntity>()->playerReference = body;
    entity->SetActive(true);
    return *entityController;
  }

  engine::ui::Canvas* canvas = nullptr;
  SettingsMenu* menu = nullptr;
  engine::ui::RectTransform* window = nullptr;
  engine::ui::Button* button = nullptr;
  engine::ui::Slider* sliderObject = nullptr;
  PlayerControl* control = nullptr;
  RecordingController* entityController = nullptr;
};

// ---- Sensitivity

struct StoredCase {
  const char* name;
  bool stored;
  float value;
  float applied;
  bool warns;
};

class StoredSensitivityTest : public SettingsMenuTest,
                              public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredSensitivityTest, TheStartAppliesTheStoredValueToTheControlAndTheSlider) {
  const StoredCase& c = GetParam();
  if (c.stored) engine::Preferences::SetFloat(SettingsMenu::kSensitivityKey, c.value);
  AddPlayer();
  Menu();
  Frames(1);
  EXPECT_FLOAT_EQ(control->AxisSensitivity(), c.applied);
  EXPECT_FLOAT_EQ(sliderObject->value(), c.applied / 3);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "is not a number") > 0, c.warns);
}

// NaN compares false with any number, so a minimum test cannot be relied on to replace it. A clamp
// would also keep +inf and turn -inf into 0.1, whereas the table expects the default 1.5 for all
// three.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(Values, StoredSensitivityTest,
                         ::testing::Values(StoredCase{"Absent", false, 0, 1.5f, false},
                                           StoredCase{"BelowTheMinimum", true, 0.05f, 0.1f, false},
                                           StoredCase{"Ordinary", true, 2.4f, 2.4f, false},
                                           StoredCase{"NotANumber", true, kNaN, 1.5f, true},
                                           StoredCase{"Infinite", true, kInf, 1.5f, true},
                                           StoredCase{"NegativeInfinite", true, -kInf, 1.5f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsMenuTest, AStoredTextInPlaceOfTheNumberGivesTheDefault) {
  engine::Preferences::SetString(SettingsMenu::kSensitivityKey, "fast");
  EXPECT_FLOAT_EQ(SettingsMenu::StoredSensitivity(), 1.5f);
}

// Position 0.02 means 0.02 x 3 = 0.06, below the minimum, so 0.1 is stored and handed on. Position
// 0.5 then gives 1.5, unraised. Both kinds of player are present to show that the value reaches
// each.
TEST_F(SettingsMenuTest, MovingTheSliderStoresTheRaisedMinimumUnderBothKeys) {
  AddPlayer();
  AddPlayerEntity();
  Menu();
  Frames(1);
  sliderObject->SetValue(0.02f);
  EXPECT_FLOAT_EQ(engine::Preferences::GetFloat("sensitivity"), 0.1f);
  EXPECT_FLOAT_EQ(engine::Preferences::GetFloat("sensetivity"), 0.1f);
  EXPECT_FLOAT_EQ(entityController->sensitivity, 0.1f);
  sliderObject->SetValue(0.5f);
  EXPECT_FLOAT_EQ(control->AxisSensitivity(), 1.5f);
  EXPECT_FLOAT_EQ(entityController->sensitivity, 1.5f);
}

// The slider belongs to the window and outlives the menu's object, so a listener left behind would
// still be called. Position 0.6 stores 1.8; a surviving listener would turn that into 2.7 at
// position 0.9.
TEST_F(SettingsMenuTest, TheSliderIsListenedToOnceAndNotAfterTheMenuIsGone) {
  AddPlayer();
  Menu();
  Frames(1);
  sliderObject->SetValue(0.6f);
  engine::Destroy(&menu->Owner());
  // Lets the destruction take effect; the fixture's menu pointer must not be used from here on.
  Frames(1);
  sliderObject->SetValue(0.9f);
  EXPECT_FLOAT_EQ(engine::Preferences::GetFloat("sensitivity"), 1.8f);
}

// ---- Opening and closing

TEST_F(SettingsMenuTest, TheCursorLockAndTheCameraLockComeBackAsTheyWere) {
  AddPlayer();
  Menu();
  Frames(1);
  // Both modes go through the same menu in turn, so a lock remembered from the first round would
  // show as a wrong mode in the second. Even with a free cursor the camera must be locked while
  // open and released on closing.
  for (engine::CursorLockMode before :
       {engine::CursorLockMode::Locked, engine::CursorLockMode::None}) {
    SCOPED_TRACE(static_cast<int>(before));
    engine::Cursor::SetLockState(before);
    menu->ToggleSettingsPanel();
    EXPECT_TRUE(menu->IsOpen());
    EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::None);
    EXPECT_TRUE(control->LockCameraState());
    EXPECT_TRUE(window->Owner().activeSelf());
    EXPECT_FALSE(button->Owner().activeSelf());
    menu->ToggleSettingsPanel();
    EXPECT_EQ(engine::Cursor::lockState(), before);
    EXPECT_FALSE(control->LockCameraState());
    EXPECT_FALSE(window->Owner().activeSelf());
    EXPECT_TRUE(button->Owner().activeSelf());
  }
}

// Whoever froze the controller has to lift the freeze. The first half opens and closes over a
// controller that is already frozen and expects no calls at all; the second half lets the menu
// freeze it and lift that freeze on a later toggle.
TEST_F(SettingsMenuTest, AControllerFrozenBySomeoneElseIsLeftToThem) {
  AddPlayerEntity();
  Menu();
  Frames(1);
  entityController->frozen = true;  // a conversation holds it
  menu->ToggleSettingsPanel();
  menu->ToggleSettingsPanel();
  EXPECT_EQ(entityController->freezes, 0);
  EXPECT_EQ(entityController->unfreezes, 0);
  EXPECT_TRUE(entityController->frozen);

  entityController->frozen = false;
  menu->ToggleSettingsPanel();
  EXPECT_TRUE(entityController->frozen);
  menu->HandleSettingsPanelClosed();
  EXPECT_TRUE(entityController->frozen) << "closing from outside does not unfreeze";
  // The window is closed while the controller still carries the menu's freeze. Opening again must
  // not take this for someone else's, or the closing that follows would leave the player stuck.
  menu->ToggleSettingsPanel();
  menu->ToggleSettingsPanel();
  EXPECT_FALSE(entityController->frozen);
}

TEST_F(SettingsMenuTest, OpeningShowsTheScreenModeAndTheQualityLevel) {
  Menu();
  Frames(1);
  struct Case {
    int level;
    bool fullScreen;
    int toggleOn;
  };
  // Levels and toggle positions differ: level 0 lights toggle 0 and level 1 toggle 1, but level 3
  // lights toggle 2. The toggles are cleared before each opening, so one lit in the previous round
  // cannot satisfy the next.
  for (const Case& c : {Case{0, false, 0}, Case{1, true, 1}, Case{3, false, 2}}) {
    SCOPED_TRACE(c.level);
    engine::QualitySettings::SetQualityLevel(c.level);
    engine::Screen::SetFullScreen(c.fullScreen);
    for (auto& t : menu->qualityToggles) t->SetIsOn(false);
    menu->ToggleSettingsPanel();
    EXPECT_EQ(menu->fullscreenToggles[0]->isOn(), !c.fullScreen);
    EXPECT_EQ(menu->fullscreenToggles[1]->isOn(), c.fullScreen);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(menu->qualityToggles[static_cast<std::size_t>(i)]->isOn(), i == c.toggleOn) << i;
    menu->ToggleSettingsPanel();
  }
}

TEST_F(SettingsMenuTest, TheKeyAndEscapeToggleTheWindow) {
  Menu();
  Frames(1);
  menu->activateKey = engine::KeyCode::F10;
  engine::Input::PressKey(engine::KeyCode::Escape);
  Frames(2);
  EXPECT_FALSE(menu->IsOpen()) << "Escape is off";
  engine::Input::PressKey(engine::KeyCode::F10);
  // Two frames after one press also show that the press toggles once: a second toggle would leave
  // the window closed.
  Frames(2);
  EXPECT_TRUE(menu->IsOpen());
  menu->activateOnEsc = true;
  engine::Input::PressKey(engine::KeyCode::Escape);
  Frames(2);
  EXPECT_FALSE(menu->IsOpen());
}

// Panel and menu share one object, and the menu takes over showing and hiding, so the panel's own
// visibility logic has to be off. This menu has no window, button or slider, which also covers
// opening with empty references.
TEST_F(SettingsMenuTest, AManagedPanelOpensAndClosesThroughTheMenu) {
  engine::SceneObject* object = engine::SceneObject::Create("Menu");
  auto* managed = object->AddComponent<GUIManagedPanel>();
  auto* own = object->AddComponent<SettingsMenu>();
  Frames(1);
  EXPECT_TRUE(managed->DisableVisibilityLogic);
  managed->Show();
  EXPECT_TRUE(own->IsOpen());
  managed->Hide();
  EXPECT_FALSE(own->IsOpen());
}

// ---- Screen and quality

TEST_F(SettingsMenuTest, TheScreenModeChangesOnceAndIsAnnounced) {
  Menu();
  std::vector<std::string> seen;
  menu->PropertyChanged()->AddListener(
      [&](engine::Object*, const PropertyBindingSystem::PropertyChangedEventArgs& args) {
        seen.push_back(args.PropertyName() + "=" + (args.Value().ToBool() ? "true" : "false"));
      });
  menu->SetIsFullScreenEnabled(false);
  EXPECT_TRUE(seen.empty()) << "the current state changes nothing";
  menu->SetIsFullScreenEnabled(true);
  EXPECT_TRUE(engine::Screen::fullScreen());
  EXPECT_EQ(seen, std::vector<std::string>{"IsFullScreenEnabled=true"});
}

// Starts at level 3 because an off event that was obeyed would then show as a drop to 1 or 0.
// Moving between toggles can raise an off event beside the on event, and it must not undo the
// level just set.
TEST_F(SettingsMenuTest, QualityTogglesSwitchedOnSetTheLevelAndSwitchedOffDoNothing) {
  Menu();
  menu->QualityHigh(true);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 3);
  menu->QualityMedium(false);
  menu->QualityLow(false);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 3);
  menu->QualityLow(true);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
  menu->QualityMedium(true);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
}

// No player is added, so there is nothing to invert; the operation has to report that in the log
// and return.
TEST_F(SettingsMenuTest, InvertingTouchLookWithoutAPlayerIsAnError) {
  Menu();
  Frames(1);
  menu->InvertTouchMove(true);
  EXPECT_TRUE(log.Contains("Invert touch move not implemented for projects that don't use Player"));
}

// ---- The first-person control's touch look and crosshair

TEST_F(SettingsMenuTest, InvertingTouchLookSetsBothAxesOfTheFirstPersonControl) {
  FirstPersonControl& firstPerson = AddPlayer<FirstPersonControl>();
  Menu();
  Frames(1);
  // One value drives both axes, although the opening menu reads back just the Y axis.
  for (bool enable : {true, false, true}) {
    SCOPED_TRACE(enable);
    menu->InvertTouchMove(enable);
    EXPECT_EQ(firstPerson.invertTouchMoveX, enable);
    EXPECT_EQ(firstPerson.invertTouchMoveY, enable);
  }
  EXPECT_FALSE(log.Contains("Invert touch move not implemented"));
}

TEST_F(SettingsMenuTest, OpeningShowsTheInvertedTouchLookOnItsTogglePair) {
  FirstPersonControl& firstPerson = AddPlayer<FirstPersonControl>();
  Menu();
  engine::ui::Toggle& on = UiBuilder::Toggle("InvertOn", window->Owner(), "On", false);
  engine::ui::Toggle& off = UiBuilder::Toggle("InvertOff", window->Owner(), "Off", false);
  menu->invertOnToggle = &on;
  menu->invertOffToggle = &off;
  Frames(1);
  for (bool inverted : {true, false}) {
    SCOPED_TRACE(inverted);
    // Only the walking axis is shown: the pair reads invertTouchMoveY.
    firstPerson.invertTouchMoveX = !inverted;
    firstPerson.invertTouchMoveY = inverted;
    menu->ToggleSettingsPanel();
    EXPECT_EQ(on.isOn(), inverted);
    EXPECT_EQ(off.isOn(), !inverted);
    menu->ToggleSettingsPanel();
  }
}

// invertOffToggle stays empty. The control is inverted, which would light the toggle if half a
// pair were enough, yet it keeps the off state it was built with.
TEST_F(SettingsMenuTest, WithoutTheWholePairTheInvertToggleIsLeftAlone) {
  FirstPersonControl& firstPerson = AddPlayer<FirstPersonControl>();
  Menu();
  engine::ui::Toggle& on = UiBuilder::Toggle("InvertOn", window->Owner(), "On", false);
  menu->invertOnToggle = &on;
  Frames(1);
  firstPerson.invertTouchMoveY = true;
  menu->ToggleSettingsPanel();
  EXPECT_FALSE(on.isOn());
}

// The crosshair goes while the window is open and comes back only when the cursor was locked,
// whether the window closes by its key or from outside.
struct CrosshairCase {
  const char* name;
  engine::CursorLockMode before;
  bool closeFromOutside;
  bool crosshairAfter;
};

class CrosshairTest : public SettingsMenuTest, public testing::WithParamInterface<CrosshairCase> {};

TEST_P(CrosshairTest, TheCrosshairHidesWhileOpenAndReturnsWithTheCursorLock) {
  const CrosshairCase& c = GetParam();
  FirstPersonControl& firstPerson = AddPlayer<FirstPersonControl>();
  Menu();
  Frames(1);
  firstPerson.DrawCrossair = true;
  engine::Cursor::SetLockState(c.before);
  menu->ToggleSettingsPanel();
  EXPECT_FALSE(firstPerson.DrawCrossair);
  if (c.closeFromOutside)
    menu->HandleSettingsPanelClosed();
  else
    menu->ToggleSettingsPanel();
  EXPECT_EQ(firstPerson.DrawCrossair, c.crosshairAfter);
  // Both ways of closing give the cursor back, unlike the controller's freeze, which closing from
  // outside leaves in place.
  EXPECT_EQ(engine::Cursor::lockState(), c.before);
}

// The mode before opening decides the crosshair, whichever way the window closes: both Locked rows
// expect it back, while in both None rows it stays hidden although it was on before.
INSTANTIATE_TEST_SUITE_P(
    Closings, CrosshairTest,
    testing::Values(CrosshairCase{"LockedByKey", engine::CursorLockMode::Locked, false, true},
                    CrosshairCase{"FreeByKey", engine::CursorLockMode::None, false, false},
                    CrosshairCase{"LockedFromOutside", engine::CursorLockMode::Locked, true, true},
                    CrosshairCase{"FreeFromOutside", engine::CursorLockMode::None, true, false}),
    [](const testing::TestParamInfo<CrosshairCase>& info) { return info.param.name; });

// ---- The log

TEST_F(SettingsMenuTest, TheCopiedLogCarriesNoSecretOfTheSession) {
  Menu();
  JSMediator::SetAPIToken("api-key-1234567890");
  JSMediator::SetAccess("access-token-abcdef");
  ConsoleSystem::ConsoleSettings settings;
  settings.unlockCode = "open-sesame";
  ConsoleSystem::ConsoleSettings::SetCurrent(settings);
  engine::SceneObject::Create("Log")->AddComponent<Utilities::ConsolePlusLive>();
  // The panel has to be running before the lines are logged, or its record would lack them.
  Frames(1);
  engine::Debug::Log("GET /users/me?key=api-key-1234567890 Bearer access-token-abcdef");
  // Two copies of the code stand back to back, so masking has to go on directly after a
  // replacement.
  engine::Debug::Log("typed open-sesame twice: open-sesameopen-sesame");
  menu->CopyLog();
  const std::string copied = engine::Clipboard::GetText();
  // Shows that the text around the secrets survives; an empty clipboard would pass the search
  // below.
  EXPECT_NE(copied.find("GET /users/me?key="), std::string::npos) << copied;
  for (const char* secret : {"api-key-1234567890", "access-token-abcdef", "open-sesame"})
    EXPECT_EQ(copied.find(secret), std::string::npos) << secret;
}

// Two letters such as "ab" occur in ordinary words: masking them would hit both cab and tab and
// spoil the log.
TEST_F(SettingsMenuTest, MaskingLeavesShortOrEmptySecretsAlone) {
  JSMediator::SetAPIToken("");
  JSMediator::SetAccess("ab");
  EXPECT_EQ(SettingsMenu::MaskSecrets("a cab and a tab"), "a cab and a tab");
}

TEST_F(SettingsMenuTest, CopyingWithoutALogPanelLeavesTheClipboard) {
  Menu();
  engine::Clipboard::SetText("kept");
  menu->CopyLog();
  EXPECT_EQ(engine::Clipboard::GetText(), "kept");
}

TEST_F(SettingsMenuTest, WithoutALogViewerTheTemplateIsMadeOrItsAbsenceReported) {
  Menu();
  Frames(1);
  // The fixture's menu started without a template.
  EXPECT_TRUE(log.Contains("log panel's template"));
  engine::SceneObject* templateObject = engine::SceneObject::Create("LogTemplate");
  templateObject->SetActive(false);
  templateObject->AddComponent<Utilities::ConsolePlusLive>();
  engine::SceneObject* object = engine::SceneObject::Create("Menu 2");
  object->AddComponent<SettingsMenu>()->consolePlusLive = templateObject;
  // Drops the first menu's message, so the next check concerns the second menu alone.
  log.Clear();
  Frames(1);
  EXPECT_FALSE(log.Contains("log panel's template"));
  Utilities::ConsolePlusLive* live = Utilities::ConsolePlusLive::Instance();
  ASSERT_NE(live, nullptr);
  // The running panel is a copy on another object, and it is active although the template is not.
  EXPECT_NE(&live->Owner(), templateObject);
  EXPECT_TRUE(live->Owner().activeInHierarchy());
}

// Builds the menu from scene data, where references are paths from a root object and keys are
// given by name. The second quality entry names no object on purpose.
TEST_F(SettingsMenuTest, ASceneFileWiresTheWindowAndItsControls) {
  const nlohmann::json document = nlohmann::json::parse(R"({"objects": [
    {"name": "UI", "components": [{"type": "Engine.UI.Canvas"}], "children": [
      {"name": "Window", "components": [{"type": "Engine.UI.RectTransform"}], "children": [
        {"name": "Slider", "components": [{"type": "Engine.UI.Slider"}]},
        {"name": "Low", "components": [{"type": "Engine.UI.Toggle"}]},
        {"name": "High", "components": [{"type": "Engine.UI.Toggle"}]}]}]},
    {"name": "Menu", "components": [{"type": "Core.SettingsMenu", "fields": {
      "activateKey": "F9", "activateOnEsc": true, "hideSettingsButtonWhenOpen": false,
      "settingsWindow": {"ref": "UI/Window"}, "slider": {"ref": "UI/Window/Slider"},
      "qualityToggles": [{"ref": "UI/Window/Low"}, {"ref": "Nowhere"}, {"ref": "UI/Window/High"}],
      "consolePlusLive": {"ref": "UI"}}}]}]})");
  engine::Scene& scene = engine::Scenes::CreateScene("Wired");
  ASSERT_TRUE(engine::SceneFile::Build(scene, document, "wired"));
  auto* wired = engine::Scenes::Find("Menu")->GetComponent<SettingsMenu>();
  ASSERT_NE(wired, nullptr);
  EXPECT_EQ(wired->activateKey, engine::KeyCode::F9);
  EXPECT_TRUE(wired->activateOnEsc);
  EXPECT_FALSE(wired->hideSettingsButtonWhenOpen);
  EXPECT_EQ(&wired->settingsWindow->Owner(), engine::Scenes::Find("UI/Window"));
  EXPECT_EQ(&wired->slider->Owner(), engine::Scenes::Find("UI/Window/Slider"));
  // The unresolved entry still takes up its place. Dropping it would move High from index 2 to 1
  // and pair it with the wrong quality level.
  ASSERT_EQ(wired->qualityToggles.size(), 3u);
  EXPECT_FALSE(wired->qualityToggles[1]) << "a path that names nothing stays empty";
  EXPECT_EQ(&wired->qualityToggles[2]->Owner(), engine::Scenes::Find("UI/Window/High"));
  EXPECT_EQ(wired->consolePlusLive.Get(), engine::Scenes::Find("UI"));
  // An empty entry is skipped when the menu opens.
  engine::QualitySettings::SetQualityLevel(1);
  // Level 1 belongs to index 1, the empty entry, so opening has no toggle to light for the current
  // level.
  wired->ToggleSettingsPanel();
  EXPECT_TRUE(wired->IsOpen());
}

}  // namespace
}  // namespace Core
