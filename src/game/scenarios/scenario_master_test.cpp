/*
 * Tests how the scenario driver switches from one scenario to the next and how it starts a
 * chapter. A request ends the running scenario, covers the screen if the new one wants that, loads
 * and unloads location scenes, and then runs the first event; since much of this takes frames, the
 * tests step the world with Until or Frames and check the states in between. RecordingScenario
 * keeps the names of the events it performed, which shows what ran and in what order. The chapter
 * fixture adds the menu, results, ambience and playthrough that a chapter start touches.
 */
#include "game/scenarios/scenario_master.h"

#include <gtest/gtest.h>

#include "app/js_mediator.h"
#include "app/settings.h"
#include "backend/playthroughs/playthrough.h"
#include "characters/character.h"
#include "dialogs/audio/audio_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/image_effects.h"
#include "engine/resources/assets.h"
#include "engine/ui/canvas_group.h"
#include "engine/web/web_request_pump.h"
#include "game/scenarios/button_organizer.h"
#include "game/scenarios/world_button.h"
#include "game/shell/chapter_state_manager.h"
#include "game/shell/tolvan_score_and_tag_tracker.h"
#include "player/custom_camera_control.h"
#include "player/player.h"
#include "player/player_control.h"
#include "tests/support/backend_roots.h"
#include "tests/support/loopback_server.h"
#include "tests/support/scenario_world.h"
#include "ui/widgets/progress_bar.h"

namespace {

using testsupport::RecordingScenario;

class ScenarioDriverTest : public testsupport::ScenarioWorld {
 protected:
  // Loading takes several frames, so this steps the world until no operation is left. A failed
  // ASSERT leaves just this helper; the calling test goes on.
  void LoadNow(SceneNames scene) {
    master->LoadScene(scene);
    ASSERT_TRUE(Until([&] { return !ScenarioMaster::IsLoading(); }));
  }
  // Counts only scenarios in the driver's own list, so one that was added to the scene but not
  // collected would not be seen.
  int RunningCount() const {
    int running = 0;
    for (const auto& s : master->scenarios) running += s->IsRunning() ? 1 : 0;
    return running;
  }
  // Does by hand what start-up does with a script, listing it and switching its object off, so a
  // test can request scenarios without calling InitializeNow.
  RecordingScenario* Collected(ScenarioType type, SceneNames scene) {
    RecordingScenario* scenario = AddScenario(type, scene);
    master->scenarios.emplace_back(scenario);
    scenario->Owner().SetActive(false);
    return scenario;
  }
};

TEST_F(ScenarioDriverTest, StartUpCollectsTheActiveScriptsParksThemAndStartsTheFirst) {
  RecordingScenario* menu = AddScenario(ScenarioType::Menu, SceneNames::None);
  menu->showBlackOutOnStart = false;
  RecordingScenario* mess = AddScenario(ScenarioType::Mess, SceneNames::Mess);
  RecordingScenario* unused = AddScenario(ScenarioType::NotInUse, SceneNames::None);
  // An inactive object is passed over by the collection, which is why two of the three scripts end
  // up in the list.
  unused->Owner().SetActive(false);
  master->InitializeNow();
  ASSERT_EQ(master->scenarios.size(), 2u);
  EXPECT_EQ(master->scenarios[0].Get(), menu);
  EXPECT_EQ(master->scenarios[1].Get(), mess);
  EXPECT_FALSE(mess->Owner().activeSelf());
  EXPECT_TRUE(menu->IsRunning()) << "no blackout and no location scene: at once";
  EXPECT_EQ(master->GetCurrentScenario(), menu);
}

// The screen stays black until the new scenario runs and its location scene is the only one.
TEST_F(ScenarioDriverTest, ASwitchWaitsForTheBlackoutAndTheScenesThenUncovers) {
  // A scene other than the one wanted is loaded first, so the switch has something to unload as
  // well as something to load.
  LoadNow(SceneNames::Bridge);
  RecordingScenario* galley = Collected(ScenarioType::SaftyInspectionGalley, SceneNames::Galley);
  galley->belongsToChapter = Chapters::PreInspection;
  // The counter is shared by the whole process, so the test compares it with its value before the
  // switch and expects one more.
  const int releasesBefore = engine::Assets::UnloadUnusedAssetsCalls();

  master->StartScenarioByType(ScenarioType::SaftyInspectionGalley);
  // The chapter changes with the request itself, long before the scenario runs.
  EXPECT_EQ(master->GetCurrentChapter(), Chapters::PreInspection);
  EXPECT_EQ(BlackOut(), TransitionState::ShowTransition);
  EXPECT_FALSE(ScenarioMaster::IsLoading()) << "nothing is loaded before the screen is black";
  // Loading may begin only once the panel has reached Shown; an earlier start would let the
  // learner watch the location change.
  ASSERT_TRUE(Until([&] { return ScenarioMaster::IsLoading(); }));
  EXPECT_EQ(BlackOut(), TransitionState::Shown);
  EXPECT_FALSE(galley->IsRunning());
  ASSERT_TRUE(Until([&] { return galley->IsRunning(); }));
  EXPECT_TRUE(Loaded(SceneNames::Galley));
  EXPECT_FALSE(Loaded(SceneNames::Bridge));
  EXPECT_EQ(galley->performed, std::vector<std::string>{"FirstScenarioEvent"});
  EXPECT_EQ(engine::Assets::UnloadUnusedAssetsCalls(), releasesBefore + 1);
  // Checked in the same frame in which the scenario was first seen running: the uncovering has
  // begun by then but is not over.
  EXPECT_EQ(BlackOut(), TransitionState::HideTransition);
  EXPECT_FALSE(ScenarioMaster::IsLoading());
}

TEST_F(ScenarioDriverTest, LocationScenesAreLoadedOnceAndTheOthersUnloaded) {
  struct Case {
    const char* name;
    SceneNames preloaded;
    SceneNames wanted;
  };
  const Case cases[] = {
      {"already there", SceneNames::Office, SceneNames::Office},
      {"no location scene", SceneNames::Mess, SceneNames::None},
      {"a new one", SceneNames::Workshop, SceneNames::Conference},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadNow(c.preloaded);
    RecordingScenario* scenario = Collected(ScenarioType::CaptainsOffice, c.wanted);
    scenario->showBlackOutOnStart = false;
    // Counts finished loads through the engine's event. Checking the loaded scenes alone would not
    // reveal that a scene already there had been loaded a second time.
    int loadsStarted = 0;
    const int listener = engine::Scenes::sceneLoaded.Add(
        [&](engine::Scene&, engine::LoadSceneMode) { ++loadsStarted; });
    master->StartScenarioByType(ScenarioType::CaptainsOffice);
    ASSERT_TRUE(Until([&] { return scenario->IsRunning(); }));
    for (int i = 1; i < ScenarioMaster::kSceneNameCount; ++i) {
      const auto scene = static_cast<SceneNames>(i);
      EXPECT_EQ(Loaded(scene), scene == c.wanted) << ScenarioMaster::NameOf(scene);
    }
    // The comparisons bind tighter than the conditional: Office wanted with Office loaded gives 0,
    // no location scene gives 0, and Conference after Workshop gives 1.
    EXPECT_EQ(loadsStarted, c.wanted == c.preloaded || c.wanted == SceneNames::None ? 0 : 1);
    // The callback refers to a counter that lives for one turn of the loop, so it has to be
    // removed before the turn ends.
    engine::Scenes::sceneLoaded.Remove(listener);
    master->EndCurrentScenario();
    // The next case collects another scenario of the same type. Emptying the list leaves the
    // driver a single candidate for it.
    master->scenarios.clear();
  }
}

TEST_F(ScenarioDriverTest, RequestingTheRunningTypeStartsItAgainFromTheFirstEvent) {
  RecordingScenario* mess = Collected(ScenarioType::Mess, SceneNames::None);
  mess->showBlackOutOnStart = false;
  // Without a blackout or a location scene the start happens inside the call, so no frames are
  // needed before the next step.
  master->StartScenarioByType(ScenarioType::Mess);
  mess->SetNextStoryEvent("Second");
  mess->DoNextStoryEvent();
  master->StartScenarioByType(ScenarioType::Mess);
  // The second request does not go on from "Second": the event list begins again, and the count
  // below shows that the restart left a single scenario running.
  EXPECT_EQ(mess->performed,
            (std::vector<std::string>{"FirstScenarioEvent", "Second", "FirstScenarioEvent"}));
  EXPECT_EQ(RunningCount(), 1);
}

// A request that arrives while an earlier one still waits for its blackout replaces it: the
// earlier scenario never starts beside the later one.
TEST_F(ScenarioDriverTest, ALaterRequestCancelsAWaitingSwitch) {
  RecordingScenario* galley = Collected(ScenarioType::SaftyInspectionGalley, SceneNames::Galley);
  RecordingScenario* workshop =
      Collected(ScenarioType::SaftyInspectionWorkshop, SceneNames::Workshop);
  master->StartScenarioByType(ScenarioType::SaftyInspectionGalley);
  // Two frames are too few for the blackout to finish, so the first request is still waiting when
  // the second arrives.
  Frames(2);
  master->StartScenarioByType(ScenarioType::SaftyInspectionWorkshop);
  ASSERT_TRUE(Until([&] { return workshop->IsRunning(); }));
  // Gives the replaced request ample time to turn up late; checking right after the workshop
  // starts could miss it.
  Frames(60);
  EXPECT_TRUE(galley->performed.empty());
  EXPECT_EQ(RunningCount(), 1);
  EXPECT_FALSE(Loaded(SceneNames::Galley));
}

TEST_F(ScenarioDriverTest, ARequestForATypeWithoutAScenarioEndsTheRunningOneAndSaysSo) {
  RecordingScenario* mess = Collected(ScenarioType::Mess, SceneNames::None);
  mess->showBlackOutOnStart = false;
  master->StartScenarioByType(ScenarioType::Mess);
  master->StartScenarioByType(ScenarioType::Epilogue);
  EXPECT_FALSE(mess->IsRunning());
  // The requested type is kept although nothing of that type exists, so type and scenario disagree
  // here: the type says Epilogue while the current scenario is null.
  EXPECT_EQ(master->GetCurrentScenarioType(), ScenarioType::Epilogue);
  EXPECT_EQ(master->GetCurrentScenario(), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "No scenario of type Epilogue"), 1);
}

TEST_F(ScenarioDriverTest, FinishedSceneOperationsAreNotKept) {
  EXPECT_FALSE(ScenarioMaster::IsLoading()) << "before any operation";
  // Three loads and three unloads make six operations. If finished ones were kept, the final count
  // would not be 0.
  for (SceneNames scene : {SceneNames::Bridge, SceneNames::Mess, SceneNames::Office}) {
    LoadNow(scene);
    master->UnloadScene(scene);
    // The unload is pending right after the call, which shows that IsLoading covers unloading as
    // well.
    EXPECT_TRUE(ScenarioMaster::IsLoading());
    ASSERT_TRUE(Until([&] { return !ScenarioMaster::IsLoading(); }));
  }
  EXPECT_EQ(ScenarioMaster::PendingSceneOperations(), 0u);
}

TEST_F(ScenarioDriverTest, SceneOperationsByPositionUseTheLoadedScenesList) {
  LoadNow(SceneNames::Bridge);
  // Positions refer to the scenes loaded at this moment, and the newest is the last. The name
  // check makes sure that the unload below does not hit the game scene.
  const int last = engine::Scenes::sceneCount() - 1;
  ASSERT_EQ(engine::Scenes::GetSceneAt(last)->name(), "Bridge");
  ASSERT_NE(ScenarioMaster::UnloadSceneAsync(last), nullptr);
  ASSERT_TRUE(Until([&] { return !ScenarioMaster::IsLoading(); }));
  EXPECT_FALSE(Loaded(SceneNames::Bridge));
  // A position past the end gives null and an error in the log, so callers have to check the
  // result before they wait on it.
  EXPECT_EQ(ScenarioMaster::UnloadSceneAsync(40), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "No loaded scene at position 40"), 1);
}

// The reflection can close, and a next button be pressed, while no scenario runs.
TEST_F(ScenarioDriverTest, UiEntriesThatReachTheRunningScenarioToleratePauses) {
  // Both calls come before any scenario has been started; each may only leave its warning.
  master->HideReflection();
  master->GoToNextEventOnCurrentScenario();
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "while no scenario runs"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "No running scenario to step"), 1);

  RecordingScenario* score = Collected(ScenarioType::ScoreScreen, SceneNames::None);
  score->showBlackOutOnStart = false;
  master->StartScenarioByType(ScenarioType::ScoreScreen);
  master->HideReflection();
  EXPECT_EQ(score->reflectionClosings, 1);
  // The event set here is performed within the call below, so the last recorded name can be
  // checked at once.
  score->SetNextStoryEvent("ShowScores");
  master->GoToNextEventOnCurrentScenarioAnyway();
  EXPECT_EQ(score->performed.back(), "ShowScores");
}

TEST_F(ScenarioDriverTest, TheMovieViewHidesTheWorldButtonsAndGivesThemBack) {
  engine::SceneObject* buttonObject = engine::SceneObject::Create("TalkButton", game);
  buttonObject->AddComponent<engine::ui::CanvasGroup>();
  auto* button = buttonObject->AddComponent<WorldButton>();
  engine::SceneObject* corner = engine::SceneObject::Create("_TalkToCaptain", game);
  auto& organizer = ButtonOrganizer::Instance();
  organizer.activeButtons.push_back(std::make_shared<ButtonOrganizer::ButtonPairData>(
      "_TalkToCaptain", ButtonOrganizer::ButtonType::TalkTo,
      engine::Ref<engine::SceneObject>(corner), engine::Ref<WorldButton>(button), nullptr));
  // A pair with neither a corner object nor a button. The movie view walks the whole list and must
  // pass over such empty references.
  organizer.activeButtons.push_back(std::make_shared<ButtonOrganizer::ButtonPairData>(
      "_Hint", ButtonOrganizer::ButtonType::Interact, engine::Ref<engine::SceneObject>(),
      engine::Ref<WorldButton>(), nullptr));
  button->ShowButton();
  // Half size is set on purpose: leaving the movie view must bring the scale back to 1, which
  // would prove nothing if it had been 1 all along.
  corner->GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});

  master->ToggleMovieView(true);
  EXPECT_FALSE(button->IsVisible());
  // IsVisible changes with the call, but the alpha fades over time, so it is read after enough
  // frames for the fade to end.
  Frames(60);
  EXPECT_EQ(panels->GetPanel("MovieBoarders")->State(), TransitionState::Shown);
  EXPECT_FLOAT_EQ(buttonObject->GetComponent<engine::ui::CanvasGroup>()->alpha, 0.0f);

  master->ToggleMovieView(false);
  EXPECT_TRUE(button->IsVisible());
  EXPECT_FLOAT_EQ(corner->GetTransform().localScale().x, 1.0f);
  Frames(60);
  EXPECT_FLOAT_EQ(buttonObject->GetComponent<engine::ui::CanvasGroup>()->alpha, 1.0f);
  EXPECT_EQ(panels->GetPanel("Hud")->State(), TransitionState::Shown);
}

TEST_F(ScenarioDriverTest, DialogPauseModeSetsTheDialogTimings) {
  auto& settings = Core::Settings::Instance();
  // Pause mode takes out both waits, since the dialog then stands still until it is stepped on;
  // leaving it sets both to 2 again.
  master->SetDialogPauseMode(true);
  EXPECT_FLOAT_EQ(settings.minNPCDialogBoxDisplayWaitTime, 0.0f);
  EXPECT_EQ(settings.dialogSelectionBoxDelay, 0);
  master->SetDialogPauseMode(false);
  EXPECT_FLOAT_EQ(settings.minNPCDialogBoxDisplayWaitTime, 2.0f);
  EXPECT_EQ(settings.dialogSelectionBoxDelay, 2);
}

TEST_F(ScenarioDriverTest, TheTotalScoreMovesTheScoreBar) {
  auto* bar = engine::SceneObject::Create("ScoreBar", game)->AddComponent<Core::Gui::ProgressBar>();
  // A maximum of 100 leaves room for the 35 below, so the bar shows the score unchanged.
  bar->SetMax(100);
  master->scoreBar = engine::Ref<Core::Gui::ProgressBar>(bar);
  std::string notified;
  *master->PropertyChanged() +=
      [&](engine::Object*, const Core::PropertyBindingSystem::PropertyChangedEventArgs& e) {
        notified = e.PropertyName();
      };
  // One call has three effects that are checked in turn: the stored score, the bar and the change
  // event, which names the property "TotalScore".
  master->SetTotalScore(35);
  EXPECT_EQ(master->TotalScore(), 35);
  EXPECT_FLOAT_EQ(bar->Value(), 35.0f);
  EXPECT_EQ(notified, "TotalScore");
}

}  // namespace

namespace {

TEST_F(ScenarioDriverTest, QuittingCoversTheScreenAndLoadsTheMenuSceneAlone) {
  // The menu scene is given a small builder of its own, so that loading it by name works in the
  // test world.
  engine::Scenes::RegisterBuilder(
      "InitialMenu", [](engine::Scene& scene) { engine::SceneObject::Create("Menu", &scene); });
  master->QuitToInitialMenu();
  EXPECT_EQ(BlackOut(), TransitionState::ShowTransition);
  // Thirty frames are 0.75 s, or 25 ms a frame. The menu must not be there yet, as the screen is
  // still being covered.
  Frames(30);
  EXPECT_EQ(engine::Scenes::GetSceneByName("InitialMenu"), nullptr) << "after 0.75 s";
  ASSERT_TRUE(Until([] { return engine::Scenes::GetSceneByName("InitialMenu") != nullptr; }));
  Frames(5);
  // The game scene goes away with this load and takes its objects along, so what follows asks
  // static functions only and no longer touches the fixture's pointers.
  EXPECT_EQ(engine::Scenes::GetSceneByName("Tolvan_Rubex"), nullptr);
  EXPECT_EQ(ScenarioMaster::PendingSceneOperations(), 0u) << "not one of the driver's operations";
}

}  // namespace

namespace {

// An outcome screen that moves on from its first event: the screen must stay black for the next.
TEST_F(ScenarioDriverTest, AFirstEventThatAsksForTheNextScenarioKeepsTheBlackout) {
  RecordingScenario* success = Collected(ScenarioType::SuccessScreen, SceneNames::None);
  RecordingScenario* office = Collected(ScenarioType::OfficeLater, SceneNames::Office);
  // The next scenario is requested from inside the first event, while the driver is still busy
  // starting this one. The driver must notice this when the event returns and must not uncover the
  // screen for a scenario that has already ended.
  success->onEvent = [&](RecordingScenario&, const std::string& event) {
    if (event == "FirstScenarioEvent") master->StartScenarioByType(ScenarioType::OfficeLater);
  };
  // Starts as Hidden, unlike the expected Shown, so the check also fails if the office scenario's
  // event never comes.
  TransitionState atOfficeStart = TransitionState::Hidden;
  office->onEvent = [&](RecordingScenario&, const std::string&) { atOfficeStart = BlackOut(); };
  master->StartScenarioByType(ScenarioType::SuccessScreen);
  ASSERT_TRUE(Until([&] { return office->IsRunning(); }));
  EXPECT_FALSE(success->IsRunning());
  EXPECT_EQ(atOfficeStart, TransitionState::Shown);
  EXPECT_EQ(BlackOut(), TransitionState::HideTransition);
}

}  // namespace

namespace {

using Lock = ScenarioMaster::ChapterLockStatus;
using Playthrough = Core::Backend::Playthrough;

// The game scene in its menu state as a chapter start sees it: the chapter menu and the blackout,
// the chapter state manager with its four states, the ambience clips, the learner's cinematic
// camera with its image effect, and the chapters' first scenarios. Playthroughs go to a loopback
// port that nothing answers.
class ChapterStartTest : public ScenarioDriverTest {
 protected:
  void SetUp() override {
    ScenarioDriverTest::SetUp();
    // Requests go to a port on this machine where nobody listens, so a playthrough can be started
    // but its reports find no server.
    Core::JSMediator::SetAPIUrl(
        "http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()) + "/");
    // The current playthrough is static and may be left over from another test, so it is cleared
    // both here and in TearDown.
    Playthrough::ResetState();
    menuPanel = AddPanel("MainMenuPanel");
    blackOut = AddPanel("BlackOut");

    engine::SceneObject* managerObject = engine::SceneObject::Create("ChapterStateManager", game);
    manager = managerObject->AddComponent<ChapterStateManager>();
    // The sum named "safety" is the one that BackToTheMenu fills; the two names must agree or the
    // total score would stay at 0.
    manager->tolvanScoresSums = {{{1, 1, 1, 1}, 0, 10, "Safety", "safety", nullptr}};
    for (Chapters chapter :
         {Chapters::SignOn, Chapters::PreInspection, Chapters::JobPlanning, Chapters::Audit}) {
      auto* state =
          engine::SceneObject::CreateChild(ScenarioMaster::NameOf(chapter), *managerObject)
              ->AddComponent<ChapterState>();
      state->chapter = chapter;
      // Only the sign-on chapter counts as finished. A chapter start empties the results of the
      // others, and this one shows what has to survive.
      state->chapterLockStatus = chapter == Chapters::SignOn ? Lock::Finished : Lock::Open;
    }
    engine::SceneObject::Create("Tracker", game)->AddComponent<TolvanScoreAndTagTracker>();

    engine::SceneObject* audioObject = engine::SceneObject::Create("Audio", game);
    // The object is switched off while its clip list is filled, so the audio manager does not come
    // alive before its clips are there.
    audioObject->SetActive(false);
    audio = audioObject->AddComponent<Core::AudioManager>();
    for (const char* name : {"ferry", "chipambience"}) {
      audio->AudioNameVolumeList.push_back(
          {engine::AudioClip::Create(name, 1000, 1, 1000), name, 0.5f});
    }
    audioObject->SetActive(true);

    engine::SceneObject* learner = engine::SceneObject::Create("Learner", game);
    learner->AddComponent<Core::PlayerControl>();
    Core::Player* player = learner->AddComponent<Core::Player>();
    auto* camera = learner->AddComponent<Core::CustomCameraControl>();
    engine::SceneObject* cinematic = engine::SceneObject::Create("Cinematic", game);
    camera->customCamera = cinematic;
    vignette = cinematic->AddComponent<engine::VignetteAndChromaticAberration>();
    player->SetCustomCameraControl(camera);

    // Each chapter gets the scenario that the driver itself names as its first, without a blackout
    // or a scene, so a start is complete within a few frames.
    for (Chapters chapter :
         {Chapters::SignOn, Chapters::PreInspection, Chapters::JobPlanning, Chapters::Audit}) {
      RecordingScenario* first =
          Collected(ScenarioMaster::FirstScenarioOf(chapter), SceneNames::None);
      first->showBlackOutOnStart = false;
      first->belongsToChapter = chapter;
    }
    Registry();
    Frames(1);
  }
  // The playthrough is dropped first, then requests still under way are aborted, and the address
  // is set back before the base fixture takes the world down; otherwise a late request could reach
  // into the next test.
  void TearDown() override {
    Playthrough::ResetState();
    engine::WebRequestPump::AbortAll();
    roots.reset();
    Core::JSMediator::ResetToDefaults();
    ScenarioDriverTest::TearDown();
  }

  // The menu as a chapter start finds it: a running menu panel, tags on the cast, relations
  // from an earlier chapter, and one result in an unfinished and in the finished state.
  void BackToTheMenu() {
    // The case before may have left its chapter's scenario running, and a menu has none.
    if (ScenarioBase* running = master->GetCurrentScenario()) running->EndScenario();
    Playthrough::ResetState();
    menuPanel->Show(nullptr, true);
    blackOut->Hide(nullptr, true);
    vignette->SetEnabled(true);
    for (auto& person : cast) person->GetComponent<Core::Character>()->Tags = {"WantToTalk"};
    auto& tracker = TolvanScoreAndTagTracker::Instance();
    // 5 and 6 differ from each other and from the 20 that sign-on sets, so the test can tell a
    // kept relation from a reset one.
    tracker.SetCharacterRelation("Captain", 5);
    tracker.SetCharacterRelation("CO", 6);
    manager->GetStateForChapter(Chapters::SignOn)->ScoreAndNames() = {{"safety", 4}};
    manager->GetStateForChapter(Chapters::PreInspection)->ScoreAndNames() = {{"safety", 2}};
  }
  // Looks at both ambience channels, since the clip may be playing on either, and returns the
  // first one found. Nothing playing gives an empty name, which the table uses for chapters that
  // start nothing.
  std::string Ambience() const {
    for (int channel :
         {Core::AudioManager::c_ambienceIndex, Core::AudioManager::c_secondAmbienceIndex}) {
      engine::AudioSource* source = audio->Channel(channel);
      if (source && source->isPlaying() && source->clip()) return source->clip()->Name();
    }
    return {};
  }

  std::unique_ptr<testsupport::BackendRoots> roots;
  testsupport::SteppedPanel* menuPanel = nullptr;
  testsupport::SteppedPanel* blackOut = nullptr;
  ChapterStateManager* manager = nullptr;
  Core::AudioManager* audio = nullptr;
  engine::VignetteAndChromaticAberration* vignette = nullptr;
};

TEST_F(ChapterStartTest, AChapterStartsItsPlaythroughScenesAndFirstScenario) {
  struct Case {
    Chapters chapter;
    ScenarioType first;  // None: nothing starts
    std::string ambience;
    int captain, co;
  };
  // All and None start nothing, so the menu stays and there is neither a blackout nor a
  // playthrough. Sign-on alone sets the relations to 20; the other chapters carry on with the 5
  // and 6 they found.
  const Case cases[] = {
      {Chapters::SignOn, ScenarioType::Introduction, "ferry", 20, 20},
      {Chapters::PreInspection, ScenarioType::PreInspectionMeeting, "chipambience", 5, 6},
      {Chapters::JobPlanning, ScenarioType::MessPartThree, "chipambience", 5, 6},
      {Chapters::Audit, ScenarioType::PreAuditMeeting, "chipambience", 5, 6},
      {Chapters::All, ScenarioType::None, "", 5, 6},
      {Chapters::None, ScenarioType::None, "", 5, 6},
  };
  for (const Case& c : cases) {
    const std::string name = ScenarioMaster::NameOf(c.chapter);
    BackToTheMenu();
    // Silences the clip of the case before, which would otherwise be taken for this chapter's
    // ambience.
    audio->StopAmbiance(false, true);
    master->StartPart(c.chapter);
    Frames(2);
    const bool starts = c.first != ScenarioType::None;
    EXPECT_EQ(master->GetCurrentChapter(), c.chapter) << name;
    // Tags are cleared for every value in the table, also for the two that start no scenario.
    for (auto& person : cast) {
      EXPECT_TRUE(person->GetComponent<Core::Character>()->Tags.empty()) << name;
    }
    EXPECT_TRUE(manager->GetStateForChapter(Chapters::PreInspection)->ScoreAndNames().empty())
        << name << ": the unfinished chapters start empty";
    // The finished chapter's 4 remains and the unfinished chapter's 2 is gone; without the
    // clearing the total would be 6.
    EXPECT_EQ(manager->TotalScore(), 4) << name << ": the finished chapter stays";

    ScenarioBase* running = master->GetCurrentScenario();
    EXPECT_EQ(running ? running->GetScenarioType() : ScenarioType::None, c.first) << name;
    // An ASSERT, because the next check reads through the current playthrough and must not be
    // reached with a null one.
    ASSERT_EQ(Playthrough::Current() != nullptr, starts) << name;
    if (starts) {
      EXPECT_EQ(Playthrough::Current()->ScenarioToken(), "c4f0b1") << name;
    }
    EXPECT_EQ(Ambience(), c.ambience) << name;
    auto& tracker = TolvanScoreAndTagTracker::Instance();
    EXPECT_EQ(tracker.GetCharacterRelation("Captain"), c.captain) << name;
    EXPECT_EQ(tracker.GetCharacterRelation("CO"), c.co) << name;
    EXPECT_EQ(menuPanel->IsShownOrInShowTransision(), !starts) << name;
    EXPECT_EQ(blackOut->IsShownOrInShowTransision(), starts) << name;
    EXPECT_EQ(vignette->enabled(), !starts) << name;
  }
}

TEST_F(ChapterStartTest, AChapterWithoutATokenPlaysWithoutAReport) {
  // The token is needed for the playthrough alone. Without it the driver logs one error, creates
  // no playthrough and still starts the chapter's first scenario.
  master->scenarioToken.clear();
  master->StartPart(Chapters::PreInspection);
  EXPECT_EQ(Playthrough::Current(), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "no scenario token"), 1);
  EXPECT_EQ(master->GetCurrentScenario()->GetScenarioType(), ScenarioType::PreInspectionMeeting);
}

TEST_F(ChapterStartTest, TheScoreScreenIsFilledThroughTheManagerWhenThereIsOne) {
  master->StartPart(Chapters::JobPlanning);
  master->PopulateScoreScreen();
  ASSERT_NE(Playthrough::Current(), nullptr);
  // The playthrough counts as finished on this side without waiting for an answer, which could not
  // come from the unused port.
  EXPECT_TRUE(Playthrough::Current()->IsFinishedLocally());

  // DestroyImmediate removes the manager before the next line runs. The second call then finds
  // none and must end in a single error.
  engine::DestroyImmediate(&manager->Owner());
  master->PopulateScoreScreen();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "no chapter state manager"), 1);
}

}  // namespace
