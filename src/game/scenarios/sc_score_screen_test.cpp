#include "game/scenarios/sc_score_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/settings.h"
#include "backend/playthroughs/playthrough.h"
#include "backend/prefs/online_player_prefs.h"
#include "characters/character.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "game/scenarios/scenario_master.h"
#include "game/shell/chapter_state.h"
#include "game/shell/chapter_state_manager.h"
#include "game/shell/tolvan_savegame.h"
#include "game/shell/tolvan_score_and_tag_tracker.h"
#include "game/shell/tolvan_story_line.h"
#include "game/shell/tolvan_user.h"
#include "game/shell/tolvan_user_handler.h"
#include "scoring/score.h"
#include "tests/support/backend_platform_fixture.h"
#include "tests/support/misc_stepped_panel.h"
#include "tests/support/scenario_world.h"
#include "tests/support/signed_in_learner.h"
#include "ui/panels/panel_supervisor.h"

namespace {

using testsupport::RecordingScenario;
using Chapters = ScenarioMaster::Chapters;
using Lock = ScenarioMaster::ChapterLockStatus;
using Locks = std::vector<Lock>;
using SceneNames = ScenarioMaster::SceneNames;
using ScenarioType = ScenarioMaster::ScenarioType;
using Playthrough = Core::Backend::Playthrough;
using Panels = Core::Gui::PanelSupervision::PanelSupervisor;
using S = ScScoreScreen;

constexpr Chapters kChapters[] = {Chapters::SignOn, Chapters::PreInspection, Chapters::JobPlanning,
                                  Chapters::Audit};

// The game scene at a chapter's end: the hub with its storyline, the panels the score screens
// name, the tracker with the two officers, a signed-in learner with a new game, the chapter
// state manager with its four states and one behaviour score ("safety"), and a "ScenarioMaster"
// scene whose driver holds the menu scenario, two outcome scenarios (one of them a catastrophe)
// and the score screen with its backdrop.
class ScoreScreenTest : public testsupport::BackendPlatformTest {
 protected:
  void SetUp() override {
    BackendPlatformTest::SetUp();
    Core::Utilities::OnlinePlayerPrefs::ResetStatics();
    Playthrough::ResetState();
    engine::SceneObject* hub = engine::SceneObject::Create("BrisdalSim");
    hub->AddComponent<Core::Settings>();
    hub->AddComponent<Core::BrisdalSim>();
    engine::SceneObject::Create("Carrier")->AddComponent<Core::DataCarrier>();

    panels = engine::SceneObject::Create("Panels")->AddComponent<Panels>();
    for (const char* name :
         {S::kFailPanel, S::kEndPanel, S::kScorePanel, S::kNextButtonPanel, "BlackOutManual",
          "GamePlayPanel", "Hud", "FadeTextPanel", "ScenarioDropdown", "ReflectionPanel",
          "AllScores", "MyStars", "OpenNextWeekPanel"}) {
      auto* panel = engine::SceneObject::Create(name)->AddComponent<testsupport::SteppedPanel>();
      panel->transitionDuration = 0.1f;
      panel->Init();
      panels->AddPanel(*panel);
    }
    panels->ShowPanel("Hud");

    tracker = engine::SceneObject::Create("Tracker")->AddComponent<TolvanScoreAndTagTracker>();
    for (const char* name : {"Captain", "CO"}) {
      auto* character = engine::SceneObject::Create(name)->AddComponent<Core::Character>();
      tracker->charactersAndRealtions.push_back({engine::Ref<Core::Character>(character), 0});
    }

    testsupport::SignInLearnerWithNewGame(userId_);

    engine::SceneObject* managerObject = engine::SceneObject::Create("ChapterStateManager");
    chapters = managerObject->AddComponent<ChapterStateManager>();
    for (Chapters chapter : kChapters) {
      auto* state =
          engine::SceneObject::CreateChild(ScenarioMaster::NameOf(chapter), *managerObject)
              ->AddComponent<ChapterState>();
      state->chapter = chapter;
      state->chapterLockStatus = Lock::Closed;
    }
    chapters->tolvanScoresSums = {{{1, 1, 1, 1}, 0, 10, "Safety", "safety", nullptr}};

    engine::Scenes::RegisterBuilder(ScenarioMaster::kMasterSceneName, [this](engine::Scene& s) {
      engine::SceneObject* driverObject = engine::SceneObject::Create("ScenarioMaster", &s);
      auto* driver = driverObject->AddComponent<ScenarioMaster>();
      driver->badWeather = engine::SceneObject::Create("BadWeather", &s);
      const auto add = [&](ScenarioType type, auto* scenario) {
        scenario->scenarioType = type;
        scenario->sceneToLoad = SceneNames::None;
        return scenario;
      };
      auto* menu = add(ScenarioType::Menu, engine::SceneObject::CreateChild("Menu", *driverObject)
                                               ->AddComponent<RecordingScenario>());
      menu->showBlackOutOnStart = false;
      add(ScenarioType::InspectionSuccess,
          engine::SceneObject::CreateChild("Success", *driverObject)
              ->AddComponent<RecordingScenario>())
          ->belongsToChapter = Chapters::SignOn;
      auto* burning = add(ScenarioType::ShipIsBurning,
                          engine::SceneObject::CreateChild("Burning", *driverObject)
                              ->AddComponent<RecordingScenario>());
      burning->belongsToChapter = Chapters::SignOn;
      burning->triggersFailedChapter = true;
      engine::SceneObject* screenObject =
          engine::SceneObject::CreateChild("ScoreScreen", *driverObject);
      auto* screen = add(ScenarioType::ScoreScreen, screenObject->AddComponent<ScScoreScreen>());
      screen->belongsToChapter = Chapters::All;
      engine::SceneObject* backdrop = engine::SceneObject::Create("Backdrop", &s);
      backdrop->SetActive(false);
      screen->activateOnFristEvent = backdrop;
      ++driverScenesBuilt;
    });
    engine::Scenes::SetAsyncLoadFrames(3);

    engine::SceneObject::Create("Story")->AddComponent<TolvanStoryLine>();
    Frames(1);  // the manager starts from the new game; the storyline loads the driver
    ASSERT_TRUE(Until([] { return Running<RecordingScenario>() != nullptr; }));
  }

  void TearDown() override {
    Playthrough::ResetState();
    Core::Utilities::OnlinePlayerPrefs::ResetStatics();
    BackendPlatformTest::TearDown();
  }

  template <class T>
  static T* Running() {
    if (!ScenarioMaster::Exists()) return nullptr;
    return dynamic_cast<T*>(ScenarioMaster::Instance().GetCurrentScenario());
  }
  static bool Until(const std::function<bool()>& done, int frames = 300) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }

  // SignOn played: a playthrough on the platform, a score on the bus, a game tag and a relation
  // change; then the outcome scenario and the score screen, which runs once its blackout is up.
  void PlayFirstChapterTo(ScenarioType outcome) {
    ScenarioMaster& driver = ScenarioMaster::Instance();
    driver.SetCurrentChapter(Chapters::SignOn);
    playthrough = Playthrough::Start("c4f0b1");
    Core::Score::SAFETY()->SendModificatorMessage(4);
    Frames(1);  // the bus delivers
    tracker->SetGameTag("Crane");
    tracker->ChangeCharacterRelationBy("Captain", 3);
    driver.StartScenarioByType(outcome);
    ASSERT_TRUE(Until([&] { return driver.GetCurrentScenario() != nullptr; }));
    driver.StartScenarioByType(ScenarioType::ScoreScreen);
    ASSERT_TRUE(Until([] { return Running<ScScoreScreen>() != nullptr; }));
    Frames(10);  // the panels' transitions end
  }

  bool Shown(const char* panel) { return panels->GetPanel(panel)->IsShownOrInShowTransision(); }
  // The four panels of the score screens, S when shown and - when not.
  std::string Screens() {
    std::string shown;
    for (const char* panel : {S::kFailPanel, S::kEndPanel, S::kScorePanel, S::kNextButtonPanel}) {
      shown += Shown(panel) ? 'S' : '-';
    }
    return shown;
  }
  Locks LockStates() {
    Locks locks;
    for (Chapters chapter : kChapters) {
      locks.push_back(chapters->GetStateForChapter(chapter)->ChapterLockStatus());
    }
    return locks;
  }
  TolvanSavegame& Savegame() {
    return *TolvanUserHandler::Instance().CurrentUser()->CurrentSavegame();
  }
  static void Press() { ScenarioMaster::Instance().GoToNextEventOnCurrentScenario(); }
  int RepeatedReports() const {
    return log.Count(engine::LogLevel::Warning, "Playthrough already stopped.");
  }

  // From the last press: nothing for 1.9 s behind the blackout, then the storyline tears the
  // driver's scene down and a fresh driver runs the menu scenario.
  void ExpectReturnHomeTwoSecondsLater() {
    const engine::Ref<ScenarioMaster> oldDriver(&ScenarioMaster::Instance());
    Frames(114);  // 1.9 s
    EXPECT_TRUE(Shown("BlackOutManual"));
    EXPECT_FALSE(ScenarioMaster::IsLoading());
    EXPECT_EQ(driverScenesBuilt, 1);
    Frames(7);
    EXPECT_TRUE(ScenarioMaster::IsLoading()) << "the driver's scene is going";
    EXPECT_EQ(Screens(), "----") << "the menu comes back without the chapter's screens";
    ASSERT_TRUE(Until([&] {
      return !oldDriver.Alive() && driverScenesBuilt == 2 &&
             Running<RecordingScenario>() != nullptr;
    }));
    EXPECT_EQ(ScenarioMaster::Instance().GetCurrentScenarioType(), ScenarioType::Menu);
  }

  Panels* panels = nullptr;
  TolvanScoreAndTagTracker* tracker = nullptr;
  ChapterStateManager* chapters = nullptr;
  Playthrough::Ptr playthrough;
  int driverScenesBuilt = 0;
};

TEST_F(ScoreScreenTest, ASuccessfulChapterShowsItsEndThenItsScoresThenGoesHome) {
  PlayFirstChapterTo(ScenarioType::InspectionSuccess);
  ScenarioMaster& driver = ScenarioMaster::Instance();
  // The first event dressed the backdrop and recomputed the sums; the chapter-end screen came
  // next, stored the chapter and opened the next one.
  EXPECT_TRUE(engine::Scenes::Find("Backdrop")->activeSelf());
  EXPECT_FALSE(driver.badWeather->activeSelf());
  EXPECT_FALSE(Shown("Hud"));
  EXPECT_EQ(chapters->TolvanScoresSums()[0].currentScoreSum, 4);
  EXPECT_EQ(Screens(), "-S-S");
  EXPECT_EQ(LockStates(), (Locks{Lock::Finished, Lock::Open, Lock::Closed, Lock::Closed}));
  EXPECT_EQ(Savegame().GetDataForChapter(Chapters::SignOn)->LockStatus, Lock::Finished);
  EXPECT_EQ(Savegame().GetDataForChapter(Chapters::SignOn)->Tags(),
            std::vector<std::string>{"crane"});
  EXPECT_FALSE(playthrough->IsFinishedLocally()) << "reported with the scores, not before";
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, S::kChapterEndScreen), 1);

  Press();
  EXPECT_TRUE(playthrough->IsFinishedLocally());
  Frames(54);  // 0.9 s
  EXPECT_EQ(Screens(), "----");
  Frames(7);
  EXPECT_EQ(Screens(), "--SS");

  Press();
  ExpectReturnHomeTwoSecondsLater();
  EXPECT_EQ(RepeatedReports(), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, S::kChapterFailScreen), 0);
}

TEST_F(ScoreScreenTest, AFailedChapterShowsTheFailScreenReportsOnceAndKeepsTheNextChapterClosed) {
  PlayFirstChapterTo(ScenarioType::ShipIsBurning);
  EXPECT_EQ(Screens(), "S--S");
  EXPECT_TRUE(playthrough->IsFinishedLocally());
  // What the failed chapter gathered is gone; the savegame still has it open.
  EXPECT_EQ(LockStates(), (Locks{Lock::Open, Lock::Closed, Lock::Closed, Lock::Closed}));
  EXPECT_EQ(Savegame().GetDataForChapter(Chapters::SignOn)->LockStatus, Lock::Open);
  EXPECT_EQ(Savegame().GetDataForChapter(Chapters::PreInspection)->LockStatus, Lock::Closed);
  EXPECT_TRUE(tracker->RecordedGameTags().empty());
  EXPECT_TRUE(chapters->GetStateForChapter(Chapters::SignOn)->ScoreAndNames().empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, S::kChapterFailScreen), 1);

  Press();
  EXPECT_EQ(Screens(), "S--S") << "no score screen after a failed chapter";
  ExpectReturnHomeTwoSecondsLater();
  EXPECT_EQ(RepeatedReports(), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, S::kScoreScreen), 0);
}

TEST_F(ScoreScreenTest, AnUnknownEventChangesNothingAndTheFinalScoresComeByAction) {
  PlayFirstChapterTo(ScenarioType::InspectionSuccess);
  ScScoreScreen* screen = Running<ScScoreScreen>();
  const Locks locks = LockStates();
  screen->ActionReceived("_NoSuchEvent");
  Press();  // runs the unknown event once more
  Frames(90);
  EXPECT_EQ(Screens(), "-S-S");
  EXPECT_EQ(LockStates(), locks);
  EXPECT_FALSE(playthrough->IsFinishedLocally());
  EXPECT_FALSE(Shown("BlackOutManual"));

  // The final scores are reached only through an action of that name, without the log line.
  screen->ActionReceived(S::kScoreScreenFinal);
  EXPECT_TRUE(playthrough->IsFinishedLocally());
  Frames(61);
  EXPECT_EQ(Screens(), "--SS");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, S::kScoreScreenFinal), 0);
  EXPECT_EQ(screen->NextStoryEvent(), S::kStartScreen);
}

}  // namespace
