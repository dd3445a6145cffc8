// The menu scene against the loopback platform: the learner's record on the first and later
// visits, the start screen's score, the choice of game, the game start, log-out and the wipe of a
// learner.
#include "game/shell/tolvan_login_screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/js_mediator.h"
#include "backend/playthroughs/crypto.h"
#include "backend/playthroughs/offline_playthrough.h"
#include "backend/playthroughs/playthrough.h"
#include "backend/prefs/online_player_prefs.h"
#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/preferences.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/device_keyboard.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/shell/final_login.h"
#include "game/shell/tolvan_global_data.h"
#include "game/shell/tolvan_user.h"
#include "game/shell/tolvan_user_handler.h"
#include "scoring/high_score_getter.h"
#include "tests/support/backend_platform_fixture.h"
#include "tests/support/misc_stepped_panel.h"
#include "tests/support/ui_test_scene.h"
#include "ui/panels/multi_state_panel.h"
#include "ui/panels/panel_supervisor.h"

namespace {

namespace Panels = Core::Gui::PanelSupervision;
using Chapters = ScenarioMaster::Chapters;
using Prefs = Core::Utilities::OnlinePlayerPrefs;
using Core::Utilities::SerializableTagSet;
using testing_support::UiBuilder;

// The menu scene as the editor sets it up: every screen a panel (transitions of one frame), the
// logo and the globe with six positions, the loading image, the continue button, the score text
// and a row of three stars lit above 10, 50 and 100.
class MenuSceneTest : public testsupport::BackendPlatformTest {
 protected:
  // SetUp builds one panel for each of these names, and LeaveMenu hides them by the same list, so
  // a screen added here is both created and cleaned up between visits.
  static constexpr const char* kScreens[] = {
      "DisclaimerScreen", "StartScreen",          "RightHandText", "ChooseGameScreen",
      "SaveGamesScreen",  "ConfirmNewGameScreen", "RightMenu",     "RightMenuClosed",
      "LoginScreen",      "RegisterScreen",       "SimpleKeyboard"};

  // The order matters: static state left by an earlier test is reset before anything is built, and
  // the panels exist before the supervisor, which picks them up as it wakes. A panel created after
  // that has to be added to the supervisor by hand.
  void SetUp() override {
    BackendPlatformTest::SetUp();
    Prefs::ResetStatics();
    Core::Backend::Playthrough::ResetState();
    Core::JSMediator::SetEmployeeId(std::string(kEmail));
    engine::Screen::SetSize(800, 600);
    // The build order of the app: sign-in, start-up content, menu, game scene.
    engine::Scenes::SetBuildList({"FinalLogin", "StartUpContent", "InitialMenu", "Tolvan_Rubex"});
    // These two scenes stay empty because the tests look only at the name of the active scene
    // after a load.
    engine::Scenes::RegisterBuilder("FinalLogin", [](engine::Scene&) {});
    engine::Scenes::RegisterBuilder("Tolvan_Rubex", [](engine::Scene&) {});
    engine::Scenes::CreateScene("InitialMenu");

    engine::SceneObject& canvas = UiBuilder::Canvas().Owner();
    for (const char* name : kScreens) {
      UiBuilder::Rect(name, canvas)
          .Owner()
          .AddComponent<testsupport::SteppedPanel>()
          ->transitionDuration = 0;
    }
    // The logo and the globe are panels with numbered positions instead of a plain shown or hidden
    // state. Position i sits at x = -250 + 100 * i, so position 0 is at -250, position 3 at 50 and
    // position 5 at 250. The tests compare the index, not the coordinates.
    for (const char* name : {"Logo", "Globe"}) {
      auto& rect = UiBuilder::Rect(name, canvas, {0, 0}, {100, 50});
      rect.Owner().AddComponent<engine::ui::CanvasGroup>();
      auto* panel = rect.Owner().AddComponent<Panels::MultiStatePanel>();
      panel->transitionDuration = 0.1f;
      for (int i = 0; i < 6; ++i) {
        panel->positions.emplace_back(Core::Gui::Animation::RectTransformData::Create(
            {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50},
            engine::Vector3(-250 + 100 * i, 0, 0), engine::Quaternion(1, 0, 0, 0)));
      }
    }
    // Created once the screens, the logo and the globe are in place, so that all of them are
    // registered when the supervisor wakes.
    engine::SceneObject::Create("Supervisor")->AddComponent<Panels::PanelSupervisor>();
    // With these limits a score of 20 passes one of them and lights one star; a score of 70 passes
    // 10 and 50 and lights two.
    engine::SceneObject::Create("GlobalData")->AddComponent<TolvanGlobalData>()->starLimits = {
        10, 50, 100};

    // Starts fully transparent, so the alpha measured during a game start comes from the fade
    // alone.
    loading = &UiBuilder::Image("Loading", canvas);
    loading->SetColor({0, 0, 0, 0});
    continueButton = &UiBuilder::Button("Continue", canvas, "Continue").Owner();
    // The question mark equals none of the expected score texts, so a label the menu did not write
    // cannot pass for an empty score.
    scoreText = &UiBuilder::Label("Score", canvas, "?");
    starRow = &UiBuilder::Rect("Stars", canvas).Owner();
    for (const char* star : {"Star1", "Star2", "Star3"}) UiBuilder::Image(star, *starRow);
    emailField = &UiBuilder::Field("Email", canvas, "e-mail");
    // Typed text has to be present before the start screen shows, otherwise the check that the
    // fields are emptied would prove nothing.
    emailField->SetText("typed@example.com");
  }

  // The server address, the playthrough state, the synced preferences and the quit request are all
  // static and outlive the fixture, so each is cleared here. The base class goes last because the
  // loopback platform belongs to it.
  void TearDown() override {
    TolvanUserHandler::SetServerUrl("");
    Core::Backend::Playthrough::ResetState();
    Prefs::ResetStatics();
    engine::Application::ClearQuit();
    BackendPlatformTest::TearDown();
  }

  // A visit of the menu: a new controller, which starts in the next frame.
  TolvanLoginScreen& Open() {
    // The references are assigned between adding the component and its start one frame later. A
    // caller can still change a setting on the returned controller in that gap, as the time-out
    // test does with userDataTimeoutSeconds.
    auto* object = engine::SceneObject::Create("Menu");
    menu = object->AddComponent<TolvanLoginScreen>();
    menu->loadingScreen = &loading->Owner();
    menu->continueButtonObject = continueButton;
    menu->startScreenScoreText = scoreText;
    menu->startScreenStars = starRow;
    menu->emailField = emailField;
    menu->ServerUrl = platform_->BaseUrl() + "/";
    return *menu;
  }
  // Opens the menu and waits for the learner's first screen.
  TolvanLoginScreen& Visit() {
    // Either screen ends the wait, because a new learner lands on the disclaimer and a returning
    // one on the start screen. EXPECT is used because a fatal ASSERT needs a function returning
    // void; on a time-out the test therefore carries on and its later checks fail too.
    Open();
    EXPECT_TRUE(RunFrames([&] { return Showing("StartScreen") || Showing("DisclaimerScreen"); }));
    return *menu;
  }
  // Ends a visit so that another can follow in the same test. A screen left showing would satisfy
  // the wait in the next Visit at once, before the new controller had loaded anything, so all the
  // listed panels are hidden. The last frame lets the destruction take effect.
  void LeaveMenu() {
    engine::Tweens::Kill(loading);  // a game start's fade would load the game scene later
    engine::Destroy(&menu->Owner());
    for (const char* screen : kScreens)
      Panels::PanelSupervisor::Instance().HidePanel(screen, nullptr, true);
    Frames(1);
  }
  // Another learner signs in for the next case; nothing of the previous one's synced data stays
  // in memory, and an upload of it still in flight cannot reach the new learner's copy.
  void NextLearner(const std::string& email) {
    // The old preferences object gets a frame to go away before the statics are reset; after that
    // the platform account and the mediator's id, token and e-mail are switched together. Since
    // userId_ changes too, Key(), Stored() and StoreOnPlatform() refer to the new learner from
    // here on.
    if (Prefs::Exists()) engine::Destroy(&Prefs::Instance().Owner());
    Frames(1);
    Prefs::ResetStatics();
    devplatform::UserSeed seed;
    seed.email = email;
    seed.password = "menu test password";
    seed.accessToken = email + "-token";
    seed.companyNameKey = kCompany;
    userId_ = platform_->AddUser(seed);
    Core::JSMediator::SetUserDataId(userId_);
    Core::JSMediator::SetAccess(seed.accessToken);
    Core::JSMediator::SetEmployeeId(email);
  }

  static bool Showing(const std::string& panel) {
    return Panels::PanelSupervisor::Instance().IsPanelShowing(panel);
  }
  // Gives the position the globe is heading for, not where it is, so a test can check it while the
  // move is still running. It relies on the globe panel that SetUp registers.
  static int GlobeTarget() {
    return dynamic_cast<Panels::MultiStatePanel*>(
               Panels::PanelSupervisor::Instance().GetPanel("Globe"))
        ->MovingToPosition();
  }
  // The learner's record is stored under the user id written as decimal text, so id 42 gives the
  // key "42". The same text serves as the record's LocalUserID.
  std::string Key() const { return std::to_string(userId_); }
  static TolvanUser* Current() { return TolvanUserHandler::Instance().CurrentUser(); }

  // A record on the platform before the menu opens.
  void StoreOnPlatform(const TolvanUser& user) { StoreTextOnPlatform(user.ToJsonText()); }
  // Takes raw text so that a test can also store something that is not a record. The names and
  // values lists run in parallel, here with one entry each. Call it before the menu opens, since
  // the record is loaded as part of the visit.
  void StoreTextOnPlatform(const std::string& text) {
    SerializableTagSet set;
    set.timeStamp = "01/03/2026 10:00:00.000";
    set.names = {Key()};
    set.values = {text};
    platform_->Store().SetPrefs(userId_, set.ToJson());
  }
  // A returning learner whose one savegame stopped in `open` (none: a fresh savegame list).
  TolvanUser Returning(std::optional<Chapters> open, int logins = 3) {
    // The default of three earlier logins marks the learner as a returning one. LocalUserID and
    // BrisdalUserId both come from the current userId_, so NextLearner has to run before this when
    // a test changes learners.
    TolvanUser user;
    user.LocalUserID = Key();
    user.BrisdalUserId = userId_;
    user.NumberOfLogins = logins;
    if (open) {
      // Chapters before `open` finished, `open` open, the rest closed; None: all finished.
      using Lock = ScenarioMaster::ChapterLockStatus;
      auto savegame = std::make_shared<TolvanSavegame>();
      for (auto& entry : savegame->ChapterData) {
        const int chapter = static_cast<int>(entry.BelongToChapter);
        const int at = static_cast<int>(*open);
        // If the open chapter had number 2, chapters 0 and 1 would be finished, 2 open and 3
        // onwards closed. None is tested first, so that its own number does not enter the
        // comparison and every chapter ends up finished.
        entry.LockStatus = *open == Chapters::None || chapter < at ? Lock::Finished
                           : chapter == at                         ? Lock::Open
                                                                   : Lock::Closed;
      }
      user.Savegames.push_back(savegame);
    }
    return user;
  }
  // Reads the synced preferences held in memory, not the platform's copy, and parses them again.
  // It therefore shows what the menu has saved, while Current() shows the live object; the tests
  // compare both.
  engine::Result<TolvanUser> Stored() const {
    return TolvanUser::FromJsonText(Prefs::GetString(Key(), ""), "stored");
  }
  // The colours come in child order, which is the order in which SetUp created the stars, so index
  // 0 is the first star to light.
  std::vector<engine::Color> StarColors() const {
    std::vector<engine::Color> colors;
    for (const auto& child : starRow->Children())
      colors.push_back(child->GetComponent<engine::ui::Image>()->color());
    return colors;
  }

  engine::ui::Image* loading = nullptr;
  engine::SceneObject* continueButton = nullptr;
  engine::ui::Text* scoreText = nullptr;
  engine::SceneObject* starRow = nullptr;
  engine::ui::InputField* emailField = nullptr;
  // The scene owns the controller. The pointer refers to a destroyed object from LeaveMenu until
  // the next Open.
  TolvanLoginScreen* menu = nullptr;
};

// Runs the first visit twice, each time with a new learner, because the remembered sign-in decides
// whether the visit writes the ShowDisclaimer preference. The disclaimer itself appears in both
// cases.
TEST_F(MenuSceneTest, AFirstVisitCreatesTheRecordAndLeavesTheDisclaimerOnlyThroughItsButton) {
  struct Case {
    const char* remembered;
    const char* showDisclaimer;  // what the visit leaves
  };
  for (const Case& c : {Case{"true", "false"}, Case{"false", ""}}) {
    SCOPED_TRACE(std::string("Remembered ") + c.remembered);
    const std::string email = std::string("new-") + c.remembered + "@example.com";
    NextLearner(email);
    engine::Preferences::SetString(FinalLogin::kRememberedKey, c.remembered);
    // The first case leaves "false" under this key. Without the deletion the second case would
    // read that value instead of the expected empty text.
    engine::Preferences::DeleteKey(TolvanLoginScreen::kShowDisclaimerKey);
    // Filled again for each case, because reaching the start screen in the previous one emptied
    // the field.
    emailField->SetText("typed@example.com");
    Visit();

    EXPECT_TRUE(Showing("DisclaimerScreen"));
    EXPECT_FALSE(Showing("StartScreen"));
    EXPECT_EQ(GlobeTarget(), 5);
    EXPECT_EQ(engine::Preferences::GetString(TolvanLoginScreen::kShowDisclaimerKey),
              c.showDisclaimer);
    auto stored = Stored();
    ASSERT_TRUE(stored) << stored.Error();
    // The new record takes LocalUserID and FirstName from the user id, and EmailAddress from the
    // employee id that NextLearner gave the mediator.
    EXPECT_EQ(stored->LocalUserID, Key());
    EXPECT_EQ(stored->BrisdalUserId, userId_);
    EXPECT_EQ(stored->FirstName, Key());
    EXPECT_EQ(stored->EmailAddress, email);
    EXPECT_TRUE(TolvanUserHandler::Instance().UserAlreadyExists(Key()));
    EXPECT_EQ(Current()->LocalUserID, Key());

    // Thirty frames of 0.1 s make 3 seconds, long enough for a disclaimer that closed by itself to
    // be noticed.
    Frames(30, 0.1f);
    EXPECT_TRUE(Showing("DisclaimerScreen")) << "the disclaimer waits for its button";
    menu->OnDisclaimerContinueClicked();
    Frames(3, 0.1f);
    EXPECT_TRUE(Showing("StartScreen"));
    EXPECT_TRUE(Showing("RightHandText"));
    EXPECT_FALSE(Showing("DisclaimerScreen"));
    EXPECT_EQ(GlobeTarget(), 3);
    EXPECT_EQ(emailField->text(), "") << "the older screens' fields are emptied";
    LeaveMenu();
  }
}

// The count goes from 4 on the platform to 5 on the first visit and 6 on the second. It is checked
// in the live user and in the stored record, so an increase that was not saved would fail.
TEST_F(MenuSceneTest, EveryVisitOfAReturningLearnerCountsOneLogin) {
  StoreOnPlatform(Returning(Chapters::SignOn, 4));
  Visit();
  EXPECT_TRUE(Showing("StartScreen"));
  EXPECT_FALSE(Showing("DisclaimerScreen"));
  EXPECT_EQ(Current()->NumberOfLogins, 5);
  EXPECT_EQ(Stored()->NumberOfLogins, 5);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "GetTotalScore: 0"), 1);

  // The game scene brings the learner back to a new menu; the record is already loaded.
  LeaveMenu();
  Visit();
  EXPECT_EQ(Current()->NumberOfLogins, 6);
  EXPECT_EQ(Stored()->NumberOfLogins, 6);
}

// The visit comes first so that the menu is listening for score updates. After that each case
// replaces the user and the leaderboard value and triggers the update by hand.
TEST_F(MenuSceneTest, TheScoreFallsBackToTheStoredHighScoreAndANegativeOneShowsNoText) {
  const engine::Color lit = TolvanGlobalData::Instance().starColorLit;
  const engine::Color unlit = TolvanGlobalData::Instance().starColorUnlit;
  struct Case {
    const char* name;
    int board;
    std::optional<int> stored;  // none: no current user
    const char* text;
    int litStars;
  };
  // A board score of 70 wins over the stored 20 and passes two limits. At -1 the stored 20 is used
  // and passes one. Without a user the result stays -1, which is shown as no text. A board value
  // of -5 is not the -1 that triggers the fallback, so the stored 20 is ignored and the text is
  // again empty.
  const Case cases[] = {
      {"the leaderboard's own", 70, 20, "70", 2},
      {"leaderboard -1: the stored", -1, 20, "20", 1},
      {"no board, no user", -1, std::nullopt, "", 0},
      {"negative board", -5, 20, "", 0},
  };
  StoreOnPlatform(Returning(std::nullopt));
  Visit();
  auto& board = Core::HighScoreGetter::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.stored) {
      // A user with nothing but a high score is enough here, since the fallback reads just that
      // field. The handler takes over ownership and drops the previous user.
      TolvanUser user;
      user.HighScore = *c.stored;
      TolvanUserHandler::Instance().SetCurrentUser(std::make_unique<TolvanUser>(std::move(user)));
    } else {
      TolvanUserHandler::Instance().SetCurrentUser(nullptr);
    }
    board.SetCurrentPlayerHighscoreAsNumber(c.board);
    // The listeners run inside this call, so the text and the stars can be checked without letting
    // a frame pass.
    board.onHighScoresUpdated.Invoke();
    EXPECT_EQ(scoreText->text(), c.text);
    const auto colors = StarColors();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(colors[i], i < c.litStars ? lit : unlit) << i;
  }
}

// Covers both ways into a new game: directly, or through the confirmation when progress would be
// lost. Every case uses a fresh learner, so a savegame made in one does not influence the next.
TEST_F(MenuSceneTest, ANewGameAsksFirstOnlyWhenTheLatestSavegameIsStillRunning) {
  struct Case {
    const char* name;
    std::optional<Chapters> open;
    bool asks;
  };
  // A savegame still in its first chapter counts as not worth asking about, so SignOn starts at
  // once just like a finished one; JobPlanning lies beyond it and brings up the question.
  const Case cases[] = {{"no savegame", std::nullopt, false},
                        {"latest finished", Chapters::None, false},
                        {"latest in its first chapter", Chapters::SignOn, false},
                        {"latest running", Chapters::JobPlanning, true}};
  int learner = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NextLearner("new-game-" + std::to_string(++learner) + "@example.com");
    TolvanUser user = Returning(c.open);
    const std::size_t before = user.Savegames.size();
    StoreOnPlatform(user);
    Visit();

    menu->OnPlayButtonClicked();
    menu->OnStartNewGameButtonClicked();
    Frames(2, 0.1f);
    EXPECT_EQ(Showing("ConfirmNewGameScreen"), c.asks);
    // Exactly one of the two happens: either the confirmation shows and nothing has started, or
    // the game start is under way.
    EXPECT_EQ(menu->GameStarting(), !c.asks);
    if (c.asks) {
      EXPECT_FALSE(Showing("StartScreen"));
      EXPECT_EQ(GlobeTarget(), 5);
      // While the question is open the savegame list keeps its length; the running game is not
      // touched before the confirm button.
      EXPECT_EQ(Current()->Savegames.size(), before);
      menu->OnStartNewGameButtonConfirmClicked();
      EXPECT_TRUE(menu->GameStarting());
    }
    // The new savegame is the current one; a running one is replaced, a finished one kept.
    ASSERT_NE(Current()->CurrentSavegame(), nullptr);
    // A new savegame opens at SignOn. In the JobPlanning case this also tells the new savegame
    // from the old one, which would still report the later chapter.
    EXPECT_EQ(Current()->CurrentSavegame()->GetOpenChapter(), Chapters::SignOn);
    EXPECT_EQ(Current()->CurrentSavegame(), Current()->Savegames.back().get());
    // The game start is still fading here. LeaveMenu stops that fade, so the game scene does not
    // load in the middle of the next case.
    LeaveMenu();
  }
}

TEST_F(MenuSceneTest, TheContinueButtonShowsOnlyForARunningSavegame) {
  struct Case {
    const char* name;
    std::optional<Chapters> open;
    bool shown;
  };
  const Case cases[] = {{"no savegame", std::nullopt, false},
                        {"finished", Chapters::None, false},
                        {"running", Chapters::PreInspection, true}};
  int learner = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NextLearner("continue-" + std::to_string(++learner) + "@example.com");
    // The button is first put into the opposite of the expected state, so the check passes only if
    // the menu sets it. The same is done again before the location choice, which has to update the
    // button on its own.
    continueButton->SetActive(!c.shown);
    StoreOnPlatform(Returning(c.open));
    Visit();
    EXPECT_EQ(continueButton->activeSelf(), c.shown) << "on the start screen";
    continueButton->SetActive(!c.shown);
    menu->OnLocationButtonClicked("NorthSea");
    EXPECT_EQ(continueButton->activeSelf(), c.shown) << "on a location choice";
    LeaveMenu();
  }
}

// Traces a game start over time: the image is switched on at once, its alpha rises over
// kStartFadeSeconds, and the scene is loaded when the fade is done.
TEST_F(MenuSceneTest, ContinuingFadesInTheLoadingImageThenLoadsTheGameSceneOnce) {
  StoreOnPlatform(Returning(Chapters::Audit));
  Visit();
  ASSERT_FALSE(loading->Owner().activeSelf());
  int loads = 0;
  // The listener counts loads of the game scene by name. It holds a reference to the local
  // counter, so it is removed again at the end of the test.
  const int listener =
      engine::Scenes::sceneLoaded.Add([&](engine::Scene& scene, engine::LoadSceneMode) {
        loads += scene.name() == "Tolvan_Rubex";
      });

  menu->OnContinueGameButtonClicked();
  // A second request during the fade stands for an impatient double click and must not lead to a
  // second load.
  menu->StartTheGame();
  EXPECT_TRUE(loading->Owner().activeSelf());
  EXPECT_EQ(Current()->CurrentSavegame(), Current()->Savegames.back().get());
  // Ten frames of 0.1 s are 1 second, half of the 2 second fade. The bounds of 0.3 and 1 leave
  // room for the shape of the curve while still proving that the fade is neither missing nor
  // complete.
  Frames(10, 0.1f);
  EXPECT_GT(loading->color().a, 0.3f);
  EXPECT_LT(loading->color().a, 1.0f);
  EXPECT_EQ(engine::Scenes::GetActiveScene()->name(), "InitialMenu") << "not before the fade";
  ASSERT_TRUE(
      RunFrames([] { return engine::Scenes::GetActiveScene()->name() == "Tolvan_Rubex"; }, 10));
  // Three more seconds exceed a whole fade, so a second one started by the repeated request would
  // have loaded the scene by now and raised the count to 2.
  Frames(30, 0.1f);
  EXPECT_EQ(loads, 1);
  engine::Scenes::sceneLoaded.Remove(listener);
}

TEST_F(MenuSceneTest, LogOutForgetsTheRememberedSignInAndQuits) {
  StoreOnPlatform(Returning(std::nullopt));
  Visit();
  engine::Preferences::SetString(FinalLogin::kRememberedKey, "true");
  engine::Preferences::SetString(FinalLogin::kAccessKey, "encrypted token");
  engine::Preferences::SetString(FinalLogin::kCompanyKey, "dovek");
  engine::Preferences::SetString(FinalLogin::kEmployeeIdKey, kEmail);

  // Log-out removes the token and the company but sets the remembered flag to "false" instead of
  // deleting it, and makes the disclaimer due again. The employee id stays on the device.
  menu->OnLogOutButtonClicked();
  EXPECT_TRUE(engine::Application::quitRequested());
  engine::Preferences::Unload();  // what the next start reads
  EXPECT_EQ(engine::Preferences::GetString(FinalLogin::kRememberedKey), "false");
  EXPECT_EQ(engine::Preferences::GetString(TolvanLoginScreen::kShowDisclaimerKey), "true");
  EXPECT_FALSE(engine::Preferences::HasKey(FinalLogin::kAccessKey));
  EXPECT_FALSE(engine::Preferences::HasKey(FinalLogin::kCompanyKey));
  EXPECT_TRUE(engine::Preferences::HasKey(FinalLogin::kEmployeeIdKey));
}

TEST_F(MenuSceneTest, ErasingTheLearnerWipesOnlyWhatIsTheirs) {
  StoreOnPlatform(Returning(Chapters::PreInspection));
  Visit();
  // Ownership is decided by the user id inside the key: for id 42, "42-RenderQuality" is wiped and
  // "43-RenderQuality" stays. The sign-in keys carry no id but belong to whoever is signed in, so
  // they go as well.
  const std::string own[] = {FinalLogin::kRememberedKey, FinalLogin::kAccessKey,
                             FinalLogin::kCompanyKey,    FinalLogin::kUserDataIdKey,
                             FinalLogin::kEmployeeIdKey, Prefs::BackupKey(userId_),
                             Key() + "-RenderQuality"};
  const std::string others[] = {Prefs::BackupKey(userId_ + 1), "HasOfflinePlaythrough",
                                std::to_string(userId_ + 1) + "-RenderQuality", "OfflineScores"};
  for (const auto& key : own) engine::Preferences::SetString(key, "1");
  for (const auto& key : others) engine::Preferences::SetString(key, "kept");
  TolvanUserHandler::Instance().AddToAllLocalUsers("someone else");

  menu->EraseUser();
  // The wipe leads to build index 0, which is FinalLogin in the build list of SetUp.
  ASSERT_TRUE(RunFrames([] { return engine::Scenes::GetActiveScene()->name() == "FinalLogin"; }));
  EXPECT_EQ(TolvanUserHandler::Instance().CurrentUser(), nullptr);
  // The emptied set reaches the platform some frames after the scene change, so this is waited for
  // instead of checked once.
  ASSERT_TRUE(RunFrames([&] {
    auto set = SerializableTagSet::FromJson(platform_->Prefs(userId_).value_or("{}"), "platform");
    return set && set->names.empty();
  })) << "the platform's copy is emptied";

  // Dropping the copy in memory makes the following checks read what was written to the device, so
  // a wipe that was not saved would fail.
  engine::Preferences::Unload();
  for (const auto& key : own) EXPECT_FALSE(engine::Preferences::HasKey(key)) << key;
  for (const auto& key : others) EXPECT_EQ(engine::Preferences::GetString(key), "kept") << key;
  EXPECT_EQ(engine::Preferences::GetString(TolvanUserHandler::kAllLocalUserIDsKey),
            R"(["someone else"])");
}

TEST_F(MenuSceneTest, UserDataThatNeverLoadsIsReportedOnceAfterTheTimeOutWhileTheMenuWaits) {
  // One failed request is enough to leave the preferences unloaded. Later requests succeed again,
  // which the late load at the end of the test depends on.
  platform_->FailNextRequests(1, 503, "/api/v1/users/me/prefs");
  Open().userDataTimeoutSeconds = 10;
  ASSERT_TRUE(RunFrames([&] { return log.Contains("Failed to load PlayerPrefs"); }));
  // 30 frames of 0.1 s are 3 seconds, still below the limit of 10. The next 100 frames add 10
  // more, so at 13 seconds the limit has passed, and the count of 1 shows that the report is not
  // repeated each frame.
  Frames(30, 0.1f);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "did not load within"), 0);
  Frames(100, 0.1f);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "did not load within 10 s"), 1);
  EXPECT_FALSE(Showing("DisclaimerScreen"));
  EXPECT_FALSE(Showing("StartScreen"));

  // Data that arrives late is still taken.
  Prefs::Load(userId_, -1);
  ASSERT_TRUE(RunFrames([] { return Showing("DisclaimerScreen"); }));
}

// A record that cannot be parsed must not be mistaken for a missing one; making a new record would
// overwrite the learner's progress.
TEST_F(MenuSceneTest, AnUnreadableStoredRecordIsLeftAsItIs) {
  StoreTextOnPlatform("{not a record");
  // Visit would wait in vain for a first screen, so the test opens the menu and waits for the log
  // entry instead.
  Open();
  ASSERT_TRUE(RunFrames([&] { return log.Contains("could not be read"); }));
  Frames(10, 0.1f);
  EXPECT_EQ(Prefs::GetString(Key(), ""), "{not a record");
  EXPECT_EQ(TolvanUserHandler::Instance().CurrentUser(), nullptr);
  EXPECT_FALSE(Showing("DisclaimerScreen"));
  EXPECT_FALSE(Showing("StartScreen"));
}

}  // namespace

// ---------------------------------------------------------------- the older local screens

namespace {

// The menu with the older screens' panels and fields, and their passwords set as a deployment
// would set them.
class OlderScreensTest : public MenuSceneTest {
 protected:
  // The menu visit comes before the assignments below because the controller takes its passwords
  // from the local-user settings as it starts; values set earlier could be replaced. Each test
  // therefore begins on the start screen of a returning learner.
  void SetUp() override {
    MenuSceneTest::SetUp();
    engine::SceneObject& canvas = *engine::Scenes::Find("Canvas");
    // The supervisor met the other panels as it woke; these two join it now.
    for (const char* name : {"PasswordScreen", "AdminScreen"}) {
      auto* panel = UiBuilder::Rect(name, canvas).Owner().AddComponent<testsupport::SteppedPanel>();
      panel->transitionDuration = 0;
      Panels::PanelSupervisor::Instance().AddPanel(*panel);
      panel->Init();
    }
    // Iterates over the addresses of the four pointers so that each member receives its own field.
    for (auto* field : {&devicePasswordField, &adminField, &newField, &confirmField})
      *field = &UiBuilder::Field("Field", canvas, "");
    StoreOnPlatform(Returning(Chapters::SignOn));
    Visit();
    menu->devicePasswordField = devicePasswordField;
    menu->adminPasswordField = adminField;
    menu->newDevicePasswordField = newField;
    menu->confirmNewDevicePasswordField = confirmField;
    menu->devicePassword = "Harbour";
    menu->adminPassword = "admin-secret";
    menu->deletePrefsPassword = "wipe-secret";
    menu->brisdalPassword = "Maker";
    menu->testUserEmail = "tester@example.com";
  }
  // The two frames give the panels time to change, so Showing() can be asked straight after the
  // call.
  void TypeDevicePassword(const std::string& text) {
    devicePasswordField->SetText(text);
    menu->OnPasswordLoginClicked();
    Frames(2, 0.1f);
  }
  // Goes through the one submit button that serves both the password change and the wipe; which of
  // them runs depends on the text in the admin field.
  void SubmitAdmin(const std::string& admin, const std::string& next, const std::string& again) {
    adminField->SetText(admin);
    newField->SetText(next);
    confirmField->SetText(again);
    menu->OnNewDevicePasswordSubmitButtonClicked();
    Frames(2, 0.1f);
  }
  // Decrypts the stored value so that tests can compare plain text. The tests that expect no
  // password ask for the key instead.
  static std::string StoredDevicePassword() {
    return Core::Utilities::Crypto::Decrypt(
        engine::Preferences::GetString(TolvanLoginScreen::kDevicePasswordKey));
  }

  engine::ui::InputField* devicePasswordField = nullptr;
  engine::ui::InputField* adminField = nullptr;
  engine::ui::InputField* newField = nullptr;
  engine::ui::InputField* confirmField = nullptr;
};

TEST_F(OlderScreensTest, TheFirstDevicePasswordIsStoredEncryptedAndMatchesOnlyExactly) {
  menu->GoToPassword();
  Frames(2, 0.1f);
  ASSERT_TRUE(Showing("PasswordScreen"));
  EXPECT_EQ(GlobeTarget(), 0);
  // This attempt differs from the configured value in case alone. It opens nothing, yet afterwards
  // the device holds the configured password.
  TypeDevicePassword("harbour");
  EXPECT_FALSE(Showing("LoginScreen")) << "case matters";
  const std::string stored = engine::Preferences::GetString(TolvanLoginScreen::kDevicePasswordKey);
  EXPECT_NE(stored, "Harbour");
  EXPECT_EQ(StoredDevicePassword(), "Harbour");

  // From now on the device's own password counts, not the configured first value.
  menu->devicePassword = "Changed";
  TypeDevicePassword("Changed");
  EXPECT_FALSE(Showing("LoginScreen"));
  TypeDevicePassword("Harbour");
  EXPECT_TRUE(Showing("LoginScreen"));
  EXPECT_FALSE(Showing("PasswordScreen"));
  EXPECT_EQ(GlobeTarget(), 4);
  EXPECT_EQ(devicePasswordField->text(), "") << "every screen change empties the fields";
  EXPECT_FALSE(log.Contains("Harbour")) << "the password is never logged";
}

TEST_F(OlderScreensTest, WithoutAConfiguredPasswordNoScreenOpens) {
  // With all four passwords empty, an empty entry would equal each of them in a plain comparison.
  // The checks below show that this opens no screen, signs in no test user and wipes nothing.
  for (std::string* password : {&menu->devicePassword, &menu->adminPassword,
                                &menu->deletePrefsPassword, &menu->brisdalPassword})
    password->clear();
  // A marker in the device's preferences that a wipe would remove.
  engine::Preferences::SetString("Remembered", "true");
  TypeDevicePassword("");
  EXPECT_FALSE(Showing("LoginScreen"));
  EXPECT_FALSE(TolvanUserHandler::Instance().isTestUser());
  EXPECT_FALSE(engine::Preferences::HasKey(TolvanLoginScreen::kDevicePasswordKey))
      << "an empty first value would keep a later configured one out";
  SubmitAdmin("", "", "");
  EXPECT_EQ(engine::Preferences::GetString("Remembered"), "true") << "no wipe";
  EXPECT_FALSE(engine::Preferences::HasKey(TolvanLoginScreen::kDevicePasswordKey));

  // A stored password that does not decrypt opens nothing and is kept.
  engine::Preferences::SetString(TolvanLoginScreen::kDevicePasswordKey, "not base64 !");
  menu->devicePassword = "Harbour";
  TypeDevicePassword("Harbour");
  EXPECT_FALSE(Showing("LoginScreen"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "device password cannot be read"), 1);
  EXPECT_EQ(engine::Preferences::GetString(TolvanLoginScreen::kDevicePasswordKey), "not base64 !");
}

// The maker password matches in any letter case, as "mAkEr" and "MAKER" show for "Maker", whereas
// the device password has to match exactly.
TEST_F(OlderScreensTest, TheMakerPasswordListsTheTestUserWithoutReplacingTheLearnersRecord) {
  const std::string before = Prefs::GetString(Key(), "");
  ASSERT_FALSE(before.empty());
  menu->GoToPassword();
  TypeDevicePassword("mAkEr");
  auto& handler = TolvanUserHandler::Instance();
  EXPECT_TRUE(handler.UserAlreadyExists("tester@example.com"));
  EXPECT_TRUE(handler.isTestUser());
  EXPECT_TRUE(Showing("StartScreen"));
  EXPECT_FALSE(Showing("PasswordScreen"));
  EXPECT_EQ(Current()->LocalUserID, Key()) << "the current user stays";
  EXPECT_EQ(Prefs::GetString(Key(), ""), before);

  // Without a current user the start screen is not built and the flag stays off.
  handler.SetIsTestUser(false);
  handler.SetCurrentUser(nullptr);
  TypeDevicePassword("MAKER");
  EXPECT_FALSE(handler.isTestUser());
}

TEST_F(OlderScreensTest, TheAdminScreenChangesTheDevicePasswordOrWipesTheLocalUsers) {
  menu->OnAdminButtonClicked();
  Frames(2, 0.1f);
  EXPECT_TRUE(Showing("AdminScreen"));
  ASSERT_NE(menu->AdminKeyboard(), nullptr);
  EXPECT_EQ(menu->AdminKeyboard()->text(), "test");
  EXPECT_EQ(engine::ui::DeviceKeyboard::Current(), menu->AdminKeyboard());

  struct Case {
    const char* name;
    const char* admin;
    const char* next;
    const char* again;
    const char* stored;  // the device password afterwards; nullptr: none stored
  };
  // The successful change has to stay last: the earlier cases expect that no password is stored
  // yet, and success also leaves the admin screen. "quay" against "Quay" shows that the
  // confirmation is compared with case.
  const Case cases[] = {
      {"wrong admin password", "nope", "Quay", "Quay", nullptr},
      {"confirmation differs", "admin-secret", "Quay", "quay", nullptr},
      {"empty new password", "admin-secret", "", "", nullptr},
      {"changed", "admin-secret", "Quay", "Quay", "Quay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SubmitAdmin(c.admin, c.next, c.again);
    if (c.stored == nullptr) {
      EXPECT_FALSE(engine::Preferences::HasKey(TolvanLoginScreen::kDevicePasswordKey));
      EXPECT_FALSE(Showing("PasswordScreen"));
    } else {
      EXPECT_EQ(StoredDevicePassword(), c.stored);
      EXPECT_TRUE(Showing("PasswordScreen"));
      EXPECT_FALSE(Showing("AdminScreen"));
    }
  }
  // Logging in with the new password proves that the change takes effect and is not merely stored.
  TypeDevicePassword("Quay");
  EXPECT_TRUE(Showing("LoginScreen"));
}

// The wipe is checked first; it keeps what has not reached the platform yet.
TEST_F(OlderScreensTest, TheWipeKeepsUnsentReportsAndSyncedCopies) {
  // With both passwords equal, "wipe-secret" fits either action. Had the change run, "New" would
  // be stored as the device password; the check that this key is gone rules that out.
  menu->adminPassword = menu->deletePrefsPassword;
  using Core::Utilities::OfflinePlaythrough;
  const std::string kept[] = {OfflinePlaythrough::kHasOfflinePlaythrough,
                              OfflinePlaythrough::kOfflineScores, Prefs::BackupKey(userId_ + 1)};
  const std::string wiped[] = {TolvanUserHandler::kAllLocalUserIDsKey,
                               TolvanLoginScreen::kDevicePasswordKey, "someone@example.com",
                               FinalLogin::kRememberedKey};
  for (const auto& key : kept) engine::Preferences::SetString(key, "kept");
  for (const auto& key : wiped) engine::Preferences::SetString(key, "1");
  TolvanUserHandler::Instance().AddToAllLocalUsers("someone@example.com");

  SubmitAdmin("wipe-secret", "New", "New");
  engine::Preferences::Unload();
  for (const auto& key : kept) EXPECT_EQ(engine::Preferences::GetString(key), "kept") << key;
  for (const auto& key : wiped) EXPECT_FALSE(engine::Preferences::HasKey(key)) << key;
  EXPECT_TRUE(TolvanUserHandler::Instance().AllLocalUserIDs().empty());
  EXPECT_EQ(adminField->text(), "");
}

TEST_F(OlderScreensTest, TheEmailLoginAndTheRegistrationOfTheSignedInUser) {
  auto& handler = TolvanUserHandler::Instance();
  handler.AddToAllLocalUsers("crew@example.com");
  // The listed address is found whatever its letter case. The stranger comes first, while the
  // start screen has not yet been opened by a successful login.
  for (const auto& [typed, opens] :
       {std::pair<std::string, bool>{"stranger@example.com", false}, {"Crew@Example.com", true}}) {
    SCOPED_TRACE(typed);
    menu->GoToLogin();
    Frames(2, 0.1f);
    // The address is typed after GoToLogin because each change of screen empties the fields.
    emailField->SetText(typed);
    menu->OnLoginButtonClicked();
    Frames(2, 0.1f);
    EXPECT_EQ(Showing("StartScreen"), opens);
  }

  // The signed-in learner is listed already: a refusal.
  handler.AddToAllLocalUsers(Key());
  // The message counts add up over the whole test: one for the listed learner, two for the stored
  // record, three for the repeated registration at the end.
  menu->OnRegisterButtonClicked();
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "=== BAD STATE!!!"), 1);

  // With the device list wiped the stored record still refuses a new, empty one.
  const std::string before = Prefs::GetString(Key(), "");
  handler.RemoveFromAllLocalUsers(Key());
  menu->OnRegisterButtonClicked();
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "=== BAD STATE!!!"), 2);
  EXPECT_EQ(Prefs::GetString(Key(), ""), before);

  // A learner without a record is registered once and made current.
  NextLearner("register@example.com");
  Prefs::Load(userId_, -1);
  // No new menu is opened for this learner, so the test loads the synced preferences itself and
  // waits; registration looks there for an existing record.
  ASSERT_TRUE(RunFrames([] { return Prefs::IsLoaded(); }));
  menu->GoToRegister();
  menu->OnRegisterButtonClicked();
  Frames(2, 0.1f);
  EXPECT_TRUE(handler.UserAlreadyExists(Key()));
  EXPECT_EQ(Current()->BrisdalUserId, userId_);
  // Registration fills the e-mail address with the user id, unlike the first menu visit, which
  // takes the employee id.
  EXPECT_EQ(Current()->EmailAddress, Key());
  EXPECT_EQ(Stored()->LocalUserID, Key());
  EXPECT_TRUE(Showing("LoginScreen"));
  EXPECT_FALSE(Showing("RegisterScreen"));
  menu->OnRegisterButtonClicked();
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "=== BAD STATE!!!"), 3);
}

}  // namespace
