/*
 * Drives the menu together with real chapter buttons, chapter states and their manager, with
 * clicks going in at the buttons and results read from colours, captions, the start button's
 * angle, the audio sources and the driver's current chapter. SetUp builds everything but leaves
 * the menu inactive, so a test can change states first and then call OpenMenu. PreInspection is
 * the one chapter that begins Open, and it selects itself when the menu starts; many expectations
 * rest on that. Time advances in fixed steps, which makes the angles predictable.
 */
#include "game/shell/main_menu_script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/js_mediator.h"
#include "backend/playthroughs/playthrough.h"
#include "dialogs/audio/audio_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/web/web_request_pump.h"
#include "game/shell/chapter_button.h"
#include "game/shell/chapter_state.h"
#include "game/shell/chapter_state_manager.h"
#include "tests/support/loopback_server.h"
#include "tests/support/scenario_world.h"
#include "tests/support/ui_test_scene.h"

namespace {

using testing_support::UiBuilder;
using Status = ScenarioMaster::ChapterLockStatus;
using Playthrough = Core::Backend::Playthrough;

// Every role has its own colour, so a status painted with another role's colour fails the
// comparison.
const engine::Color kSaved{0, 1, 0, 1};
const engine::Color kOpen{0, 0, 1, 1};
const engine::Color kClosed{1, 0, 0, 1};
const engine::Color kSelected{1, 1, 0, 1};
const engine::Color kNotSelected{0.5f, 0.5f, 0.5f, 1};
// Matches none of the design colours, so finding it later proves that the menu left the image
// alone.
const engine::Color kEditorTint{0.1f, 0.2f, 0.3f, 1};
// Four of these steps make the 0.1 s turn out, and twenty make the 0.5 s turn back.
constexpr float kDt = 0.025f;

engine::SpritePtr Picture(const std::string& name) {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = name;
  return sprite;
}

// A missing sprite gets a readable name, so a failed comparison prints text and no null is
// dereferenced.
std::string NameOf(const engine::SpritePtr& sprite) { return sprite ? sprite->name : "<none>"; }

// The game scene's menu state: the driver with its panels, a chapter state manager whose four
// states keep their scene lock statuses (no user handler), the click clip, and "MainMenuPanel"
// with a start button and one button per chapter plus one for a chapter without a state. A
// chapter start's playthrough goes to a loopback port that nothing answers.
class MainMenuScriptTest : public testsupport::ScenarioWorld {
 protected:
  void SetUp() override {
    ScenarioWorld::SetUp();
    Core::JSMediator::SetAPIUrl(
        "http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()) + "/");
    // Playthrough state is static and would carry over between tests, so it is reset here and
    // again in TearDown.
    Playthrough::ResetState();
    for (const char* name : {"MainMenuStartButton", "BlackOut"}) AddPanel(name);
    engine::SceneObject* audio = engine::SceneObject::Create("Audio", game);
    // The object is inactive while the clip list is filled, so the audio manager first becomes
    // active with its list complete.
    audio->SetActive(false);
    auto* sound = audio->AddComponent<Core::AudioManager>();
    hihat = engine::AudioClip::Create("Hihat", 150, 1, 1000);
    sound->AudioNameVolumeList = {{hihat, "hihat", 1.0f}};
    audio->SetActive(true);

    keeper = engine::SceneObject::Create("ChapterStateManager", game);
    // Kept inactive until all four states exist below it with chapter and status set, so the
    // manager does not start on a half-built set.
    keeper->SetActive(false);
    manager = keeper->AddComponent<ChapterStateManager>();
    // The order matters: StateOf finds a state by its position in this list.
    for (auto [chapter, status] : {std::pair{Chapters::SignOn, Status::Finished},
                                   std::pair{Chapters::PreInspection, Status::Open},
                                   std::pair{Chapters::JobPlanning, Status::Closed},
                                   std::pair{Chapters::Audit, Status::None}}) {
      auto* state = engine::SceneObject::CreateChild(ScenarioMaster::NameOf(chapter), *keeper)
                        ->AddComponent<ChapterState>();
      state->chapter = chapter;
      state->chapterLockStatus = status;
      states.push_back(state);
    }
    keeper->SetActive(true);

    engine::SceneObject& canvas = UiBuilder::Canvas("MenuCanvas").Owner();
    menuObject = &UiBuilder::Rect("MainMenuPanel", canvas).Owner();
    // Inactive until OpenMenu, so neither the menu nor its buttons start before their references
    // and the design are in place.
    menuObject->SetActive(false);
    menu = menuObject->AddComponent<MainMenuScript>();
    // The menu is the supervised panel that a chapter start hides.
    auto* menuPanel = menuObject->AddComponent<testsupport::SteppedPanel>();
    menuPanel->transitionDuration = kPanelSeconds;
    menuPanel->Init();
    panels->AddPanel(*menuPanel);
    engine::ui::Button& start = UiBuilder::Button("StartButton", *menuObject, "Start");
    menu->startButton = &start.Owner();
    menu->startButtonImage = &UiBuilder::Image("StartIcon", start.Owner());
    menu->startButtonImageToColor = start.Owner().GetComponent<engine::ui::Image>();
    menu->startButtonText = &UiBuilder::Label("StartCaption", start.Owner(), "");
    MainMenuScript::CapterButtonDesignData design;
    design.savedIcon = Picture("Saved");
    design.openIcon = Picture("Open");
    design.closedIcon = Picture("Closed");
    design.savedColor = kSaved;
    design.openColor = kOpen;
    design.closedColor = kClosed;
    design.selectedColor = kSelected;
    design.notSelectedColor = kNotSelected;
    menu->SetChapterButtonDesign(design);
    // The first four chapters have a state in the manager. All has none and stands for a button
    // that finds nothing.
    for (Chapters chapter : {Chapters::SignOn, Chapters::PreInspection, Chapters::JobPlanning,
                             Chapters::Audit, Chapters::All}) {
      engine::ui::Button& control =
          UiBuilder::Button(ScenarioMaster::NameOf(chapter), *menuObject, "");
      auto* button = control.Owner().AddComponent<ChapterButton>();
      button->belongToChapter = chapter;
      button->backGroundImage = control.Owner().GetComponent<engine::ui::Image>();
      button->iconImage = &UiBuilder::Image("Icon", control.Owner());
      button->imageToColor = &UiBuilder::Image("Tint", control.Owner());
      // Every button begins with a look of its own, which lets a test tell an untouched button
      // from one painted by status.
      button->iconImage->SetSprite(Picture("EditorIcon"));
      button->imageToColor->SetColor(kEditorTint);
      buttons.push_back(button);
    }
  }

  // Requests still under way are aborted before the shared world is taken down, so none reaches
  // into the next test.
  void TearDown() override {
    Playthrough::ResetState();
    engine::WebRequestPump::AbortAll();
    Core::JSMediator::ResetToDefaults();
    ScenarioWorld::TearDown();
  }

  // Shows the menu and lets the menu and its buttons start.
  void OpenMenu() {
    // The two frames also advance the animation by up to 0.05 s, which the turn test below counts
    // on.
    menuObject->SetActive(true);
    Frames(2, kDt);
  }

  ChapterButton& ButtonOf(Chapters chapter) {
    // Throws for a chapter without a button, so a mistake in a test ends there and not at a null
    // pointer.
    for (ChapterButton* button : buttons)
      if (button->belongToChapter == chapter) return *button;
    throw std::logic_error("no button");
  }
  // Relies on the enum values running from 1 in the order of SetUp: PreInspection has the value 2
  // and sits at index 1. A chapter outside the list makes at() throw.
  ChapterState& StateOf(Chapters chapter) { return *states.at(static_cast<int>(chapter) - 1); }

  // Counts the sources that play the click clip, so a test can tell one click from two overlapping
  // ones.
  int HihatsPlaying() const {
    int playing = 0;
    for (engine::AudioSource* source : Core::AudioManager::Instance().Sources())
      if (source && source->isPlaying() && source->clip() == hihat) ++playing;
    return playing;
  }
  // The start button's turn about its x axis, in degrees from -180 to 180.
  float StartTurn() const {
    // Euler angles may come back as 0 to 360, so 350 is read as -10 and a small turn below zero
    // stays near zero.
    float x = menu->startButton->GetTransform().localEulerAngles().x;
    return x > 180 ? x - 360 : x;
  }
  TransitionState StartButtonPanel() { return panels->GetPanel("MainMenuStartButton")->State(); }

  engine::AudioClipPtr hihat;
  engine::SceneObject* keeper = nullptr;
  ChapterStateManager* manager = nullptr;
  std::vector<ChapterState*> states;
  engine::SceneObject* menuObject = nullptr;
  MainMenuScript* menu = nullptr;
  std::vector<ChapterButton*> buttons;
};

TEST_F(MainMenuScriptTest, EachLockStatusShowsItsColourIconAndCaption) {
  struct Case {
    Chapters chapter;
    engine::Color colour;
    const char* icon;
    const char* caption;
  };
  const Case cases[] = {{Chapters::SignOn, kSaved, "Saved", "Finished"},
                        {Chapters::PreInspection, kOpen, "Open", "Start"},
                        {Chapters::JobPlanning, kClosed, "Closed", "Locked"}};
  OpenMenu();
  for (const Case& c : cases) {
    SCOPED_TRACE(ScenarioMaster::NameOf(c.chapter));
    ChapterButton& button = ButtonOf(c.chapter);
    EXPECT_EQ(button.imageToColor->color(), c.colour);
    EXPECT_EQ(NameOf(button.iconImage->sprite()), c.icon);
    // The click goes through the button's own event, so this also proves that the chapter button
    // is wired to the menu.
    button.Owner().GetComponent<engine::ui::Button>()->onClick.Invoke();
    EXPECT_EQ(menu->selectedChapterState.Get(), &StateOf(c.chapter));
    EXPECT_EQ(menu->startButtonImageToColor->color(), c.colour);
    EXPECT_EQ(NameOf(menu->startButtonImage->sprite()), c.icon);
    EXPECT_EQ(menu->startButtonText->text(), c.caption);
    // All five buttons are checked, which shows that the earlier selection loses its mark and that
    // the button without a state counts as not selected.
    for (ChapterButton* other : buttons) {
      EXPECT_EQ(other->BackGroundImage()->color(), other == &button ? kSelected : kNotSelected);
    }
  }
}

TEST_F(MainMenuScriptTest, TheOpenChapterIsSelectedWhenTheMenuStarts) {
  OpenMenu();
  EXPECT_EQ(menu->selectedChapterState.Get(), &StateOf(Chapters::PreInspection));
  EXPECT_EQ(menu->startButtonText->text(), "Start");
  EXPECT_EQ(ButtonOf(Chapters::PreInspection).BackGroundImage()->color(), kSelected);
  EXPECT_EQ(ButtonOf(Chapters::SignOn).BackGroundImage()->color(), kNotSelected);
  // One playing clip means that a single selection was made while the menu started.
  EXPECT_EQ(HihatsPlaying(), 1);
  // The menu's list must hold every button, including the two that have no look to show.
  ASSERT_EQ(menu->chapterButtons.size(), buttons.size());
  for (ChapterButton* button : buttons) EXPECT_EQ(button->MenuScript(), menu);
  EXPECT_EQ(panels->GetPanel("ScenarioDropdown")->State(), TransitionState::Hidden);
}

TEST_F(MainMenuScriptTest, ButtonsWithoutALookKeepTheSceneLookAndAreNotSelected) {
  // Audit's state has no lock status; "All" has no state at all.
  OpenMenu();
  for (Chapters chapter : {Chapters::Audit, Chapters::All}) {
    SCOPED_TRACE(ScenarioMaster::NameOf(chapter));
    EXPECT_EQ(ButtonOf(chapter).imageToColor->color(), kEditorTint);
    EXPECT_EQ(NameOf(ButtonOf(chapter).iconImage->sprite()), "EditorIcon");
  }
  EXPECT_EQ(menu->selectedChapterState.Get(), &StateOf(Chapters::PreInspection));
  // The button for All reports its missing state in the log, while the menu goes on working.
  EXPECT_TRUE(log.Contains("no chapter state for All"));
  // A click on the button without a state changes nothing.
  ButtonOf(Chapters::All).ChapterButtonClicked();
  EXPECT_EQ(menu->selectedChapterState.Get(), &StateOf(Chapters::PreInspection));
  EXPECT_EQ(ButtonOf(Chapters::PreInspection).BackGroundImage()->color(), kSelected);
}

TEST_F(MainMenuScriptTest, SelectingAgainPlaysTheClickAndRestartsTheStartButtonTurn) {
  OpenMenu();  // the Open chapter selected itself: the turn out has begun
  // With the two frames of OpenMenu this makes four, or 0.1 s, so the turn out has just reached
  // its end.
  Frames(2, kDt);
  EXPECT_NEAR(StartTurn(), 90, 1);  // 0.1 s out, then back over 0.5 s
  // Ten frames are 0.25 s, half of the turn back, so about 45 of the 90 degrees remain. The
  // tolerance of 6 covers a frame's difference: one step of the turn back is 4.5 degrees.
  Frames(10, kDt);
  EXPECT_NEAR(StartTurn(), 45, 6);
  EXPECT_EQ(HihatsPlaying(), 0);
  // The first pass interrupts a turn back at about 45 degrees, and the second interrupts one at
  // about 72.
  for (int selection = 0; selection < 2; ++selection) {
    SCOPED_TRACE(selection);
    ButtonOf(Chapters::PreInspection).ChapterButtonClicked();
    EXPECT_EQ(HihatsPlaying(), 1);
    // Read before any frame runs, so the return to zero comes from the selection itself and not
    // from the tween.
    EXPECT_NEAR(StartTurn(), 0, 0.5);
    Frames(2, kDt);
    // The interrupted turn back does not pull against the new turn out.
    EXPECT_NEAR(StartTurn(), 45, 6);
    // Eight frames since the click make 0.2 s: 0.1 s out to 90 degrees, then 0.1 s of the 0.5 s
    // back, which leaves about 72. The short click clip has ended by then.
    Frames(6, kDt);
    EXPECT_GT(StartTurn(), 45);
    EXPECT_EQ(HihatsPlaying(), 0);
  }
  // 0.75 s is more than the rest of the turn back, so the button must have come to rest where it
  // started.
  Frames(30, kDt);
  EXPECT_NEAR(StartTurn(), 0, 0.5);
}

TEST_F(MainMenuScriptTest, RefreshingShowsChangedStatesOnTheActiveButtons) {
  OpenMenu();
  ButtonOf(Chapters::JobPlanning).Owner().SetActive(false);
  // Audit goes from None to Open here, so its button gets a status look for the first time.
  for (ChapterState* state : states) state->chapterLockStatus = Status::Open;
  menu->UpdateChapterButtons();
  for (Chapters chapter : {Chapters::SignOn, Chapters::PreInspection, Chapters::Audit}) {
    EXPECT_EQ(ButtonOf(chapter).imageToColor->color(), kOpen) << ScenarioMaster::NameOf(chapter);
  }
  // An inactive button is left as it was; of several Open chapters the last one stays selected.
  EXPECT_EQ(ButtonOf(Chapters::JobPlanning).imageToColor->color(), kClosed);
  // Every Open button selects itself as it is refreshed, and Audit's is the last active one with a
  // state.
  EXPECT_EQ(menu->selectedChapterState.Get(), &StateOf(Chapters::Audit));
  EXPECT_EQ(menu->startButtonText->text(), "Start");
}

TEST_F(MainMenuScriptTest, AFinishedOrClosedSelectionStartsNothing) {
  OpenMenu();
  // The panel is brought up first and given 0.25 s to finish, so that still being Shown at the end
  // means something.
  panels->ShowPanel("MainMenuStartButton");
  Frames(10, kDt);
  for (Chapters chapter : {Chapters::SignOn, Chapters::JobPlanning}) {
    SCOPED_TRACE(ScenarioMaster::NameOf(chapter));
    ButtonOf(chapter).ChapterButtonClicked();
    // Both entries are tried on each chapter, since they share the status check but differ in what
    // they hide.
    menu->PlayChapter();
    menu->PlayChapterAnyway();
    Frames(10, kDt);
    EXPECT_EQ(master->GetCurrentChapter(), Chapters::None);
    EXPECT_EQ(StartButtonPanel(), TransitionState::Shown);
  }
}

// The two start entries: the start button's own click (PlayChapter) and PlayChapterAnyway.
class MainMenuStartTest : public MainMenuScriptTest, public testing::WithParamInterface<bool> {};

TEST_P(MainMenuStartTest, TheOpenChapterGoesToTheDriver) {
  const bool throughStartButton = GetParam();
  OpenMenu();
  panels->ShowPanel("MainMenuStartButton");
  Frames(10, kDt);
  if (throughStartButton) {
    menu->startButton->GetComponent<engine::ui::Button>()->onClick.Invoke();
  } else {
    menu->PlayChapterAnyway();
  }
  // Checked before another frame runs: the driver must have taken the chapter within the call
  // itself.
  EXPECT_EQ(master->GetCurrentChapter(), Chapters::PreInspection);
  Frames(10, kDt);
  // Only the start button's entry hides its panel.
  EXPECT_EQ(StartButtonPanel(),
            throughStartButton ? TransitionState::Hidden : TransitionState::Shown);
}

// The cases are named after the entry they use, so a failure shows which of the two broke.
INSTANTIATE_TEST_SUITE_P(Entries, MainMenuStartTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "PlayChapter" : "PlayChapterAnyway";
                         });

TEST_F(MainMenuScriptTest, NothingStartsBeforeAChapterIsSelected) {
  // This closes the only Open chapter before the menu starts, so no button selects itself.
  StateOf(Chapters::PreInspection).chapterLockStatus = Status::Closed;
  OpenMenu();
  ASSERT_EQ(menu->selectedChapterState.Get(), nullptr);
  menu->PlayChapter();
  EXPECT_EQ(master->GetCurrentChapter(), Chapters::None);
  EXPECT_TRUE(log.Contains("no chapter selected"));
}

TEST_F(MainMenuScriptTest, OpeningEveryChapterRefreshesTheMenu) {
  OpenMenu();
  // No refresh is called from the test, so the new colours below show that OpenAll reaches the
  // menu on its own.
  manager->OpenAll();
  for (ChapterState* state : states) EXPECT_EQ(state->ChapterLockStatus(), Status::Open);
  for (Chapters chapter :
       {Chapters::SignOn, Chapters::PreInspection, Chapters::JobPlanning, Chapters::Audit}) {
    EXPECT_EQ(ButtonOf(chapter).imageToColor->color(), kOpen) << ScenarioMaster::NameOf(chapter);
  }
  EXPECT_EQ(menu->selectedChapterState.Get(), &StateOf(Chapters::Audit));
}

TEST_F(MainMenuScriptTest, OpeningEveryChapterWithoutAnActiveMenuOnlyOpensTheStates) {
  OpenMenu();
  // The menu has started and painted its buttons before it is hidden, so the closed colour found
  // below is the look from that start, left unrefreshed.
  menuObject->SetActive(false);
  manager->OpenAll();
  for (ChapterState* state : states) EXPECT_EQ(state->ChapterLockStatus(), Status::Open);
  EXPECT_EQ(ButtonOf(Chapters::JobPlanning).imageToColor->color(), kClosed);
  EXPECT_TRUE(log.Contains("no chapter menu on an active \"MainMenuPanel\""));
}

TEST_F(MainMenuScriptTest, ButtonsStartedBeforeTheManagerFindTheirStatesAtTheNextRefresh) {
  // With the manager's object inactive, the buttons start without a state to link to and keep the
  // look from SetUp.
  keeper->SetActive(false);
  OpenMenu();
  EXPECT_EQ(ButtonOf(Chapters::PreInspection).ChapterStateLink(), nullptr);
  EXPECT_EQ(ButtonOf(Chapters::PreInspection).imageToColor->color(), kEditorTint);
  keeper->SetActive(true);
  Frames(1, kDt);
  // The refresh makes the buttons look for their state again. It also lets the Open chapter select
  // itself late, as the last expectation shows.
  menu->UpdateChapterButtons();
  EXPECT_EQ(ButtonOf(Chapters::PreInspection).ChapterStateLink(),
            &StateOf(Chapters::PreInspection));
  EXPECT_EQ(ButtonOf(Chapters::JobPlanning).imageToColor->color(), kClosed);
  EXPECT_EQ(menu->selectedChapterState.Get(), &StateOf(Chapters::PreInspection));
}

}  // namespace
