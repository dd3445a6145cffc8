/*
 * Exercises the testers' tools of the scenario driver in a small scene built from panels, three
 * recording scenarios and a chapter state manager. Each test begins with the menu scenario started
 * by the driver, and those that need debug mode unlock it through repeated TurnDebugOn calls.
 * Jumps are made by setting the list's value and calling the driver's handler, then stepping
 * frames so that the deferred switch can finish. The checks read the running scenario, the shown
 * panels, the time scale and the log. The time scale outlives a single driver, so it is put back
 * after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/persistent_call.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/dropdown.h"
#include "game/scenarios/scenario_master.h"
#include "game/shell/chapter_state_manager.h"
#include "game/shell/tolvan_story_line.h"
#include "tests/support/scenario_world.h"

namespace {

using testsupport::RecordingScenario;

// The game scene with the testers' panels: the indicator, the scenario list inside its panel, the
// chapter menu and the blackout, and a chapter state manager whose fake-score switch a jump sets.
class DebugToolsTest : public testsupport::ScenarioWorld {
 protected:
  // The order matters: the scenarios must exist before InitializeNow, which collects them and
  // starts the first. The panel ScenarioDropdown has to be in the base world already, as its
  // pointer is used unchecked to hang the list below it.
  void SetUp() override {
    ScenarioWorld::SetUp();
    indicator = AddPanel("DebugIndicator");
    menuPanel = AddPanel("MainMenuPanel");
    blackOut = AddPanel("BlackOut");
    engine::SceneObject* listPanel = &panels->GetPanel("ScenarioDropdown")->SceneObject();
    engine::SceneObject* listObject = engine::SceneObject::CreateChild("List", *listPanel);
    list = listObject->AddComponent<engine::ui::Dropdown>();
    listObject->SetActive(false);  // found among inactive children too
    manager =
        engine::SceneObject::Create("ChapterStates", game)->AddComponent<ChapterStateManager>();
    menu = AddScenario(ScenarioType::Menu, SceneNames::None);
    menu->showBlackOutOnStart = false;
    score = AddScenario(ScenarioType::ScoreScreen, SceneNames::None);
    score->showBlackOutOnStart = false;
    success = AddScenario(ScenarioType::SuccessScreen, SceneNames::None);
    success->showBlackOutOnStart = false;
    master->InitializeNow();
    Frames(2);
  }
  void TearDown() override {
    // The scale is static engine state, so a freeze test that stops early would otherwise leave
    // time standing still for the next test.
    engine::Time::SetTimeScale(1.0f);
    ScenarioWorld::TearDown();
  }

  // On a driver that has not counted yet, the last pass of the loop is the call that unlocks. The
  // permission must be set before it, because a refused call at the threshold is not repeated by
  // later ones.
  void Unlock() {
    master->debugToolsAllowed = true;
    for (int i = 0; i < master->debugUnlockCount; ++i) master->TurnDebugOn();
    Frames(1);
  }
  bool Shown(testsupport::SteppedPanel* panel) const { return panel->IsShownOrInShowTransision(); }
  bool ListShown() { return panels->GetPanel("ScenarioDropdown")->IsShownOrInShowTransision(); }
  // Chooses the option of `type` in the list and lets the driver's storyline forward it.
  void Choose(ScenarioType type) {
    // Setting the value without notification leaves the explicit handler call below as the one
    // trigger of the jump.
    list->SetValueWithoutNotify(static_cast<int>(type));
    master->OnDropdownChanged();
  }
  ScenarioType Running() const {
    ScenarioBase* running = master->GetCurrentScenario();
    return running ? running->GetScenarioType() : ScenarioType::None;
  }

  testsupport::SteppedPanel* indicator = nullptr;
  testsupport::SteppedPanel* menuPanel = nullptr;
  testsupport::SteppedPanel* blackOut = nullptr;
  engine::ui::Dropdown* list = nullptr;
  ChapterStateManager* manager = nullptr;
  RecordingScenario* menu = nullptr;
  RecordingScenario* score = nullptr;
  RecordingScenario* success = nullptr;
};

TEST_F(DebugToolsTest, TheCallThatReachesTheUnlockCountShowsTheIndicatorAndTheFilledList) {
  master->debugToolsAllowed = true;
  // A threshold of 3 shows that the driver reads the field and not a fixed number: two calls
  // change nothing visible, the third unlocks.
  master->debugUnlockCount = 3;
  master->TurnDebugOn();
  master->TurnDebugOn();
  Frames(1);
  EXPECT_FALSE(master->debugButtons);
  EXPECT_FALSE(Shown(indicator));
  EXPECT_FALSE(ListShown());
  EXPECT_TRUE(list->options.empty());

  master->TurnDebugOn();
  Frames(1);
  EXPECT_TRUE(master->debugButtons);
  EXPECT_TRUE(Shown(indicator));
  EXPECT_TRUE(ListShown());
  // The type values run from 0 to 28, which makes 29 options, each at the index of its own value.
  ASSERT_EQ(list->options.size(), 29u);
  for (int i = 0; i < 29; ++i) {
    EXPECT_EQ(list->options[i].text, ScenarioMaster::NameOf(static_cast<ScenarioType>(i)));
  }
  EXPECT_EQ(list->options.front().text, "None");
  EXPECT_EQ(list->options.back().text, "NotInUse");

  // Later calls only count; the list is not filled twice.
  master->TurnDebugOn();
  master->TurnDebugOn();
  // Three calls up to the unlock and two after it make 5.
  EXPECT_EQ(master->debugCount, 5);
  EXPECT_EQ(list->options.size(), 29u);
}

TEST_F(DebugToolsTest, WhereTheSceneDoesNotAllowTheToolsTheUnlockNeverHappens) {
  // With the default threshold of 7 this makes 21 calls, yet one warning is expected, since only
  // the seventh call equals the threshold.
  for (int i = 0; i < 3 * master->debugUnlockCount; ++i) master->TurnDebugOn();
  Frames(1);
  EXPECT_FALSE(master->debugButtons);
  EXPECT_FALSE(Shown(indicator));
  EXPECT_FALSE(ListShown());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "not allowed"), 1);

  // The jump, the end screen and the freeze refuse to act while locked.
  list->AddOptions({"None", "Menu", "BridgeRadar"});
  // The unlock normally sets this reference. Setting it by hand makes sure that the lock, and not
  // a missing list, is what stops the jump.
  master->scenarioDropdown = engine::Ref<engine::ui::Dropdown>(list);
  Choose(ScenarioType::ScoreScreen);
  master->GoToENDScenario();
  master->SwitchTimeScale();
  Frames(2);
  EXPECT_EQ(Running(), ScenarioType::Menu);
  EXPECT_FALSE(manager->UseFakeScores());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  // One refusal each from OnDropdownChanged, GoToENDScenario and SwitchTimeScale.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "locked"), 3);
}

TEST_F(DebugToolsTest, AJumpStartsTheChosenScenarioBehindTheBlackout) {
  Unlock();
  menuPanel->Show(nullptr, true);
  struct Case {
    ScenarioType chosen;
    ScenarioType running;  // None: the running one ends and nothing starts
    bool fakeScores;
  };
  // Epilogue and FinalScoreScreen have no script in this scene, so nothing runs after the jump,
  // though the driver still reports the chosen type as current. FinalScoreScreen also shows that
  // fake scores are switched on without a script.
  const Case cases[] = {
      {ScenarioType::ScoreScreen, ScenarioType::ScoreScreen, true},
      {ScenarioType::SuccessScreen, ScenarioType::SuccessScreen, false},
      {ScenarioType::Epilogue, ScenarioType::None, false},
      {ScenarioType::FinalScoreScreen, ScenarioType::None, true},
  };
  for (const Case& c : cases) {
    const std::string name = ScenarioMaster::NameOf(c.chosen);
    // A jump only ever turns this switch on, so without the reset the SuccessScreen case would
    // still see the true left by the ScoreScreen case.
    manager->SetUseFakeScores(false);
    ASSERT_TRUE(Start(ScenarioType::Menu)) << name;
    // Both panels are put in the opposite state first, so that the checks below prove that the
    // jump hid the menu and showed the blackout.
    menuPanel->Show(nullptr, true);
    blackOut->Hide(nullptr, true);
    Choose(c.chosen);
    Frames(3);
    EXPECT_EQ(Running(), c.running) << name;
    EXPECT_EQ(master->GetCurrentScenarioType(), c.chosen) << name;
    EXPECT_EQ(manager->UseFakeScores(), c.fakeScores) << name;
    EXPECT_FALSE(Shown(menuPanel)) << name;
    EXPECT_TRUE(Shown(blackOut)) << name;
    EXPECT_FALSE(menu->IsRunning()) << name;
  }
}

TEST_F(DebugToolsTest, TheStorylineForwardsTheListsChangeToTheDriver) {
  Unlock();
  // An inactive storyline: the forward alone is under test, not the game scene's boot.
  engine::SceneObject* storyObject = engine::SceneObject::Create("Story", game);
  storyObject->SetActive(false);
  auto* story = storyObject->AddComponent<TolvanStoryLine>();
  // The method is looked up by its name, the way a scene's stored calls find it, so renaming
  // DropDownChanged makes this test fail.
  const auto forward = Core::PersistentCall::FindMethod(*story, "DropDownChanged");
  ASSERT_TRUE(forward) << "the scene wires the list's change to the storyline";
  list->SetValueWithoutNotify(static_cast<int>(ScenarioType::SuccessScreen));
  forward(*story, engine::Value());
  Frames(3);
  EXPECT_EQ(Running(), ScenarioType::SuccessScreen);

  // With the driver gone, the storyline must warn and return instead of reaching for a destroyed
  // object.
  engine::DestroyImmediate(masterObject);
  story->DropDownChanged();
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no scenario driver"), 1);
}

TEST_F(DebugToolsTest, TheEndJumpStartsTheSuccessScreenAndSaysSo) {
  Unlock();
  master->GoToENDScenario();
  Frames(3);
  EXPECT_EQ(Running(), ScenarioType::SuccessScreen);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "GoToENDScenario-=-=-=-=--=-= : ScenarioMaster"), 1);
}

TEST_F(DebugToolsTest, TheFreezeStopsTimeAndASecondSwitchOrTheDriversEndGivesItBack) {
  Unlock();
  master->SwitchTimeScale();
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  // False means that the next switch lets time run again.
  EXPECT_FALSE(master->TimeScaleIsZero);
  master->SwitchTimeScale();
  EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "twice is normal speed again";

  master->SwitchTimeScale();
  ASSERT_EQ(engine::Time::timeScale(), 0.0f);
  // Back to the menu reloads the driver's scene: its clocks would stay stopped for good.
  engine::DestroyImmediate(masterObject);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(DebugToolsTest, TheSkipEntriesStepTheRunningScenarioAtOnce) {
  // Debug mode is not unlocked here: the skip entry works without it. No frames are stepped
  // between the skip and the check either, so the event has to be performed within the call
  // itself.
  ASSERT_TRUE(Start(ScenarioType::SuccessScreen));
  success->SetNextStoryEvent("Second");
  master->GoToNextEventOnCurrentScenarioAnyway();
  EXPECT_EQ(success->performed.back(), "Second");
  // The same entry is then reached by name, as a button wired in the scene would do it.
  const auto skip =
      Core::PersistentCall::FindMethod(*master, "GoToNextEventOnCurrentScenarioAnyway");
  ASSERT_TRUE(skip);
  success->SetNextStoryEvent("Third");
  skip(*master, engine::Value());
  EXPECT_EQ(success->performed.back(), "Third");
}

}  // namespace
