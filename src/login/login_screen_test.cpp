/*
 * Drives the login screen from typed credentials to the next scene, first against a loopback
 * platform whose store can be inspected, then against a service with a scripted answer for each
 * path. Both fixtures point JSMediator at their server and reset the static state that outlives a
 * test, and PortalScene builds the screen with its fields. A login test steps frames until the
 * button is enabled, clicks it, and steps on until the next scene is active or the login has
 * ended. Results are read from the screen, the preferences, the log, the store and the hit counts.
 */
#include "login/login_screen.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "app/config.h"
#include "app/data_carrier.h"
#include "app/js_mediator.h"
#include "backend/playthroughs/crypto.h"
#include "backend/playthroughs/offline_playthrough.h"
#include "dialogs/dialog_cache.h"
#include "engine/core/application.h"
#include "engine/core/format.h"
#include "engine/core/preferences.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/input_field.h"
#include "engine/web/web_request_pump.h"
#include "foundation/texts.h"
#include "tests/support/backend_platform_fixture.h"
#include "tests/support/loopback_server.h"
#include "tests/support/scripted_service.h"

namespace Core {
namespace {

using engine::Preferences;
// Has to equal the SceneName in the configuration that the platform fixture serves, and is
// registered there as a scene builder.
constexpr const char* kNextScene = "PortalNext";

// Builds the portal scene: the screen with its five fields. The content the data service holds
// names the next scene in its configuration.
struct PortalScene {
  LoginScreen* screen = nullptr;
  engine::ui::InputField* user = nullptr;
  engine::ui::InputField* pass = nullptr;
  engine::ui::InputField* newPass = nullptr;
  engine::ui::InputField* repeat = nullptr;
  engine::ui::InputField* details = nullptr;

  // Makes a new scene and overwrites all the pointers, so a test that logs in several times reads
  // the newest screen. The fields are wired before the caller steps a frame.
  void Build(bool offlineSupport, bool gameDescription = true) {
    engine::Scenes::CreateScene("Portal");
    auto field = [](const char* name) {
      return engine::SceneObject::Create(name)->AddComponent<engine::ui::InputField>();
    };
    user = field("User");
    pass = field("Pass");
    newPass = field("NewPass");
    repeat = field("Repeat");
    details = field("Details");
    screen = engine::SceneObject::Create("Login")->AddComponent<LoginScreen>();
    screen->username = user;
    screen->password = pass;
    screen->passwordResetInput = newPass;
    screen->passwordResetRepeatInput = repeat;
    screen->loginDetailsInput = details;
    screen->supportOfflinePlaythroughs = offlineSupport;
    screen->downloadGameDescription = gameDescription;
  }
};

// What the screen shows for a text key in the session's language.
std::string Txt(const std::string& key) { return Utilities::Texts::Instance().GetText(key); }

// Gives an empty name when no scene is active, so a wait that polls for a scene name simply goes
// on.
std::string ActiveSceneName() {
  const engine::Scene* scene = engine::Scenes::GetActiveScene();
  return scene ? scene->name() : std::string();
}

// These values are static and would carry over from one test to the next, so the fixtures reset
// them both before and after each test.
void ResetSession() {
  Config::Reset();
  DataCarrier::playthroughId = 0;
  DataCarrier::recover = false;
  Dialogs::DialogCache::DialogsResource.clear();
}

// ------------------------------------------------ against the loopback platform

class PortalPlatformTest : public testsupport::BackendPlatformTest {
 protected:
  void SetUp() override {
    BackendPlatformTest::SetUp();
    ResetSession();
    JSMediator::SetURLData(platform_->BaseUrl() + "/");
    JSMediator::SetCompanyName(std::string(kCompany));
    // An empty builder is enough, because the tests look only at the name of the active scene.
    engine::Scenes::RegisterBuilder(kNextScene, [](engine::Scene&) {});
    PutContent("config", "<Config><SceneName>PortalNext</SceneName></Config>");
    PutContent("dialogs", "<Dialogs />");
    PutContent("achievements", "<Achievements />");
    PutContent("texts", "<Texts />");
    PutContent("minigames", "quiz");
    PutContent("gamedescription", "PlayTimeInSeconds==600");
  }
  void TearDown() override {
    ResetSession();
    BackendPlatformTest::TearDown();
  }

  // The click waits until the button is enabled. A failed ASSERT leaves only this helper, so the
  // caller's own wait for a result is what then fails as well.
  void SignIn(const std::string& user, const std::string& pass) {
    Frames(2);
    scene_.user->SetText(user);
    scene_.pass->SetText(pass);
    ASSERT_TRUE(RunFrames([&] { return scene_.screen->EnableLoginButton(); }, 10));
    scene_.screen->OnClickLogin();
  }

  PortalScene scene_;
};

TEST_F(PortalPlatformTest, SignsInDownloadsContentAndOpensThePlaythrough) {
  scene_.Build(false);
  SignIn(kEmail, "backend test password");
  ASSERT_TRUE(RunFrames([] { return ActiveSceneName() == kNextScene; }, 30, 0.25f));
  EXPECT_EQ(JSMediator::UserDataId(), userId_);
  EXPECT_EQ(JSMediator::EmployeeId().value_or(""), kEmail);
  EXPECT_FALSE(JSMediator::Access().empty());
  EXPECT_GT(DataCarrier::playthroughId, 0);
  EXPECT_EQ(JSMediator::Minigames(), "quiz");
  EXPECT_EQ(JSMediator::GameDescription().value_or(""), "PlayTimeInSeconds==600");
  EXPECT_EQ(Dialogs::DialogCache::DialogsResource, "<Dialogs />");
  // Remembered: the name as typed, the password only encrypted.
  EXPECT_EQ(Preferences::GetString("user"), kEmail);
  EXPECT_NE(Preferences::GetString("pass"), "backend test password");
  EXPECT_EQ(Utilities::Crypto::Decrypt(Preferences::GetString("pass")), "backend test password");
  // The password has been typed, sent and stored by now, and none of these steps may have written
  // it to the log in plain text.
  EXPECT_FALSE(log.Contains("backend test password"));
}

TEST_F(PortalPlatformTest, PasswordEqualToNameMustBeChangedFirst) {
  // With the stored password equal to the name, the credentials themselves are correct. What holds
  // the login back is their equality, and the password panel opens instead of the next scene.
  platform_->Store().SetPassword(userId_, kEmail);
  scene_.Build(false);
  SignIn(kEmail, kEmail);
  ASSERT_TRUE(RunFrames([&] { return scene_.screen->ShowPasswordPanel(); }, 10));

  struct Case {
    const char* newPassword;
    const char* repeat;
    const char* feedback;
  };
  // A mismatch, and two empty fields or the old password again, are refused without a request.
  const Case refused[] = {{"a&b+c", "a&b+d", "incorrect_repeat_password"},
                          {"", "", "invalid_new_password"},
                          {kEmail, kEmail, "invalid_new_password"}};
  // The panel stays open after each refusal, so the cases run one after another on the same
  // screen. The button must be enabled again each time, or the learner could not correct the
  // entry.
  for (const Case& c : refused) {
    scene_.newPass->SetText(c.newPassword);
    scene_.repeat->SetText(c.repeat);
    scene_.screen->OnClickUpdatePassord();
    Frames(2);
    EXPECT_EQ(scene_.screen->FeedbackText(), Txt(c.feedback)) << c.newPassword;
    EXPECT_TRUE(scene_.screen->EnableResetPasswordButton());
    EXPECT_TRUE(scene_.screen->ShowPasswordPanel());
  }
  // The & and + have a meaning of their own in query and form encoding. Sent unescaped, "a&b+c"
  // would be cut to "a" at the &, and a + would be read as a space, so the store check below
  // proves the escaping.
  scene_.newPass->SetText("a&b+c");
  scene_.repeat->SetText("a&b+c");
  scene_.screen->OnClickUpdatePassord();
  ASSERT_TRUE(RunFrames([] { return ActiveSceneName() == kNextScene; }, 30, 0.25f));
  // The new password reached the service intact and is the one remembered.
  EXPECT_TRUE(platform_->Store().CheckPassword(userId_, "a&b+c"));
  EXPECT_EQ(Utilities::Crypto::Decrypt(Preferences::GetString("pass")), "a&b+c");
  EXPECT_FALSE(log.Contains("a&b+c"));
}

TEST_F(PortalPlatformTest, ForgottenPasswordByMailOrPhone) {
  scene_.Build(false);
  Frames(2);
  struct Case {
    const char* details;
    bool enabled;
  };
  // The cases sit on both sides of the phone limit: seven digits are too few and eight are enough,
  // and a leading plus and spaces do no harm. For a mail address, "a@b" already enables the
  // button.
  const Case inputs[] = {{"", false},         {"a@b", true},        {"1234567", false},
                         {"12345678", true},  {"+47 912 34 567", true}};
  for (const Case& c : inputs) {
    scene_.details->SetText(c.details);
    scene_.screen->OnLoginDetailsInputChanged();
    EXPECT_EQ(scene_.screen->EnableGetLoginDetailsButton(), c.enabled) << c.details;
  }
  scene_.screen->GoToLoginDetailsPanel();
  scene_.details->SetText("nobody@example.com");
  scene_.screen->OnGetLoginDetialsButtonClicked();
  // The feedback is still empty here, so the first text to appear is the answer to this request.
  ASSERT_TRUE(RunFrames([&] { return !scene_.screen->FeedbackText().empty(); }, 10));
  EXPECT_EQ(scene_.screen->FeedbackText(), Txt("reset_password_non_existent_mail"));
  EXPECT_TRUE(scene_.screen->ShowGetLoginDetailsPanel());

  scene_.details->SetText(kEmail);
  scene_.screen->OnGetLoginDetialsButtonClicked();
  // The feedback still holds the earlier refusal, so waiting for a text would end at once. The
  // return to the login panel marks the second answer instead.
  ASSERT_TRUE(RunFrames([&] { return scene_.screen->ShowLoginPanel(); }, 10));
  EXPECT_FALSE(scene_.screen->ShowGetLoginDetailsPanel());
  EXPECT_EQ(scene_.screen->FeedbackText(),
            engine::Format(Txt("reset_password_mail_success"), {engine::Value(kEmail)}));
}

TEST_F(PortalPlatformTest, StoredOfflinePlaythroughIsReportedOnceAtLogin) {
  Preferences::SetInt(Utilities::OfflinePlaythrough::kHasOfflinePlaythrough, 1);
  Preferences::SetInt(Utilities::OfflinePlaythrough::kOfflineHighScore, 77);
  // Entries are separated by semicolons and names from values by a colon. "Safety:3;Care:5"
  // becomes the rows Safety 3 and Care 5, the upload adds a Passed row after them, and the moods
  // "1;2;3" become three rows.
  Preferences::SetString(Utilities::OfflinePlaythrough::kOfflineScores, "Safety:3;Care:5");
  Preferences::SetString(Utilities::OfflinePlaythrough::kOfflineAchievements, "Medal:1");
  Preferences::SetString(Utilities::OfflinePlaythrough::kOfflineMoods, "1;2;3");
  scene_.Build(true);
  SignIn(kEmail, "backend test password");
  ASSERT_TRUE(RunFrames([] { return ActiveSceneName() == kNextScene; }, 40, 0.25f));
  // The stored flag is gone after a successful upload, which keeps the next login from sending the
  // same playthrough again.
  EXPECT_FALSE(Utilities::OfflinePlaythrough::HasOfflinePlaythrough());
  auto& store = platform_->Store();
  // The first session is the uploaded one, the second the playthrough of this login.
  const auto uploaded = store.LegacySession(1);
  ASSERT_TRUE(uploaded.has_value());
  const auto scores = store.LegacyData(1, "score");
  const std::vector<std::pair<std::string, std::string>> expected{
      {"Safety", "3"}, {"Care", "5"}, {"Passed", "True"}};
  EXPECT_EQ(scores, expected);
  EXPECT_EQ(store.LegacyData(1, "moods").size(), 3u);
}

// ------------------------------------------------ against a misbehaving service

// A service whose answers each test sets: per path a status and a body, or silence.
class PortalFaultTest : public testsupport::EngineTest {
 protected:
  using Answer = testsupport::ScriptedService::Answer;

  void SetUp() override {
    EngineTest::SetUp();
    ResetSession();
    // The defaults come first, since a reset after the setters below would undo them. Company
    // "acme" and module "mod" also form the /data/acme/mod/ paths scripted further down, so the
    // names and the paths must change together.
    JSMediator::ResetToDefaults();
    ASSERT_TRUE(service_.Start());
    const std::string root = service_.Url("/");
    JSMediator::SetURLScoreDB(root);
    JSMediator::SetURLData(root);
    JSMediator::SetCompanyName(std::string("acme"));
    JSMediator::SetModuleName("mod");
    Set("/sim/ping", {200, "pong"});
    Set("/account/GetSessionInfo.json",
        {200, R"({"companyId":"3","scheduleId":"40","userId":"12","accessToken":"t"})"});
    for (const char* item : {"config", "dialogs", "achievements", "texts", "minigames",
                             "gamedescription"}) {
      Set(std::string("/data/acme/mod/") + item, {200, std::string("<") + item + "/>"});
    }
    Set("/sim/start.json", {200, "4711,True"});
    // The scripted configuration names no scene. A login that succeeds then opens "acme", the same
    // word as the company name above, so a builder has to exist under it.
    engine::Scenes::RegisterBuilder("acme", [](engine::Scene&) {});
  }
  void TearDown() override {
    // A test can end with requests still running; they are aborted before the shared state is
    // reset, so that none completes afterwards.
    engine::WebRequestPump::AbortAll();
    ResetSession();
    JSMediator::ResetToDefaults();
    EngineTest::TearDown();
  }

  void Set(const std::string& path, Answer answer) { service_.Set(path, std::move(answer)); }
  int Hits(const std::string& path) { return service_.Hits(path); }
  void Login(bool offlineSupport = false) {
    scene_.Build(offlineSupport);
    Frames(2);
    scene_.user->SetText("learner");
    scene_.pass->SetText("secret");
    ASSERT_TRUE(RunFrames([&] { return scene_.screen->EnableLoginButton(); }, 10));
    scene_.screen->OnClickLogin();
    Frames(1);
  }
  // Tells only that no login is running, not how it ended. That also holds before the first click,
  // so it is called after one, and the test then checks the outcome.
  bool LoginEnds(double seconds = 30, float dt = 0.5f) {
    return RunFrames([&] { return !scene_.screen->IsLoggingIn(); }, seconds, dt);
  }

  testsupport::ScriptedService service_;
  PortalScene scene_;
};

TEST_F(PortalFaultTest, RefusedOrHostileAccountRepliesKeepTheForm) {
  struct Case {
    const char* name;
    Answer answer;
    const char* feedback;
  };
  // An empty object is valid JSON without an account and counts as wrong credentials, just as a
  // 401 does. A server error, a body that does not parse, or an id such as "x" that is no number
  // counts as a connection problem.
  const Case cases[] = {
      {"401", {401, ""}, "incorrect_username_or_password"},
      {"empty reply", {200, "{}"}, "incorrect_username_or_password"},
      {"server error", {500, "<html>oops</html>"}, "connection_problem"},
      {"HTML for JSON", {200, "<html><body>Maintenance</body></html>"}, "connection_problem"},
      {"truncated", {200, R"({"companyId":"3","schedul)"}, "connection_problem"},
      {"no numbers", {200, R"({"companyId":"x","scheduleId":"40","userId":"12"})"},
       "connection_problem"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set("/account/GetSessionInfo.json", c.answer);
    Login();
    ASSERT_TRUE(LoginEnds());
    EXPECT_EQ(scene_.screen->FeedbackText(), Txt(c.feedback));
    EXPECT_TRUE(scene_.screen->EnableLoginButton());
    EXPECT_TRUE(scene_.screen->ShowLoginPanel());
    EXPECT_EQ(scene_.user->text(), "learner");
    // A refused login leaves no trace: no user id is taken over and the typed name is not
    // remembered.
    EXPECT_EQ(JSMediator::UserDataId(), 0);
    EXPECT_FALSE(Preferences::HasKey("user"));
    EXPECT_FALSE(log.Contains("secret"));
  }
}

TEST_F(PortalFaultTest, AccountServiceThatNeverAnswersIsGivenUpOn) {
  testsupport::SilentLoopbackPort silent;
  JSMediator::SetURLScoreDB(silent.Url("/"));
  scene_.Build(false);
  // Keeps the portal reachable through the scripted service, so that the login button becomes
  // enabled and only the account request meets the silent port. It is set after Build and before
  // the first frame.
  scene_.screen->portalWebRoot = service_.Url("/");
  Frames(2);
  scene_.user->SetText("learner");
  scene_.pass->SetText("secret");
  ASSERT_TRUE(RunFrames([&] { return scene_.screen->EnableLoginButton(); }, 10));
  scene_.screen->OnClickLogin();
  ASSERT_TRUE(LoginEnds(20, 1.0f));
  EXPECT_EQ(scene_.screen->FeedbackText(), Txt("connection_problem"));
  EXPECT_TRUE(scene_.screen->EnableLoginButton());
  // Shows that the request was ended from this side; the silent port never sends an answer that
  // could end it.
  EXPECT_TRUE(log.Contains("Request aborted"));
}

TEST_F(PortalFaultTest, RetriesThroughFailuresAndOpensThePlaythrough) {
  // The third value is the number of failures before the answer is given. The texts therefore
  // arrive on request 4 and the playthrough start, with 2 failures, on request 3, as the hit
  // counts below confirm.
  Set("/data/acme/mod/texts", {200, "<texts/>", 3});
  Set("/data/acme/mod/minigames", {503, "down"});  // optional: given up after five
  Set("/sim/start.json", {200, "4711,True", 2});
  Login();
  // The next scene replaces the login scene and its screen with it: read the screen's progress
  // while it is still there.
  engine::Ref<LoginScreen> screen(scene_.screen);
  std::string percent;
  ASSERT_TRUE(RunFrames(
      [&] {
        // The reference tests false once the screen is destroyed, so percent keeps the last text
        // read before the scene changed.
        if (screen) percent = screen->PercentText();
        return ActiveSceneName() == "acme";
      },
      60, 0.5f));
  EXPECT_EQ(Hits("/data/acme/mod/texts"), 4);
  EXPECT_EQ(Hits("/data/acme/mod/minigames"), LoginScreen::kOptionalItemAttempts);
  EXPECT_EQ(Hits("/sim/start.json"), 3);
  // The reply "4711,True" carries two values: the playthrough id 4711 and the recover flag. Both
  // were reset in SetUp, so they can only come from this reply.
  EXPECT_EQ(DataCarrier::playthroughId, 4711);
  EXPECT_TRUE(DataCarrier::recover);
  EXPECT_EQ(JSMediator::Minigames(), "");
  EXPECT_EQ(percent, "100%");
}

TEST_F(PortalFaultTest, RequiredItemThatNeverArrivesEndsTheLogin) {
  Set("/data/acme/mod/dialogs", {503, "down", 0});
  Login();
  ASSERT_TRUE(LoginEnds(60, 1.0f));
  EXPECT_EQ(Hits("/data/acme/mod/dialogs"), LoginScreen::kRequiredItemAttempts);
  // The playthrough is started only after the required content is there; otherwise the service
  // would hold a session that nobody plays.
  EXPECT_EQ(Hits("/sim/start.json"), 0);
  EXPECT_EQ(scene_.screen->FeedbackText(), Txt("connection_problem"));
  EXPECT_TRUE(scene_.screen->ShowLoginPanel());
  EXPECT_TRUE(scene_.screen->EnableLoginButton());
}

TEST_F(PortalFaultTest, PlaythroughStartThatAlwaysFailsReturnsToTheForm) {
  Set("/sim/start.json", {500, "<html>down</html>"});
  Login();
  ASSERT_TRUE(LoginEnds(60, 1.0f));
  EXPECT_EQ(Hits("/sim/start.json"), LoginScreen::kPlaythroughAttempts);
  EXPECT_FALSE(scene_.screen->ReadyToPlay());
  EXPECT_EQ(scene_.screen->FeedbackText(), Txt("connection_problem"));
  EXPECT_TRUE(scene_.screen->ShowLoginPanel());
  // User 12 and schedule 40 come from the session reply scripted in SetUp.
  EXPECT_TRUE(log.Contains("Could not create playthrough for user: 12 schedule: 40"));
  EXPECT_EQ(ActiveSceneName(), "Portal");
}

TEST_F(PortalFaultTest, OfflineModeIsLeftOnceThePortalAnswersAgain) {
  Set("/sim/ping", {503, "down"});
  scene_.Build(false);
  ASSERT_TRUE(RunFrames([&] { return scene_.screen->IsOffline(); }, 10));
  EXPECT_EQ(scene_.screen->CurrentButtonState(), LoginScreen::ButtonState::Offline);
  EXPECT_EQ(scene_.screen->FeedbackText(), Txt(LoginScreen::kOfflineSentence));
  EXPECT_FALSE(scene_.screen->EnableLoginButton());
  // Nothing is clicked after this change, so the screen has to repeat the ping by itself to notice
  // it.
  Set("/sim/ping", {200, "pong"});
  ASSERT_TRUE(RunFrames([&] { return !scene_.screen->IsOffline(); }, 20, 0.5f));
  EXPECT_EQ(scene_.screen->CurrentButtonState(), LoginScreen::ButtonState::LogIn);
  // Nothing has been typed in this test, so the button follows the portal's state and not the
  // content of the fields.
  EXPECT_TRUE(scene_.screen->EnableLoginButton());
  EXPECT_EQ(scene_.screen->FeedbackText(), "");
}

TEST_F(PortalFaultTest, FailedOfflineUploadKeepsThePlaythroughStored) {
  Preferences::SetInt(Utilities::OfflinePlaythrough::kHasOfflinePlaythrough, 1);
  Preferences::SetString(Utilities::OfflinePlaythrough::kOfflineScores, "Safety:3");
  // The upload starts its session at /sim/start, whose reply is a bare id, while the login's own
  // playthrough uses /sim/start.json from SetUp. Only the saving of the scores fails here.
  Set("/sim/start", {200, "17"});
  Set("/sim/save", {500, "<html>down</html>"});
  Set("/sim/saveachievement", {200, "success"});
  Set("/sim/savemoods", {200, "success"});
  Set("/sim/stop", {200, "success"});
  Login(true);
  ASSERT_TRUE(RunFrames([] { return ActiveSceneName() == "acme"; }, 60, 0.5f));
  // The failed save is not repeated and the session is still stopped. The learner gets in all the
  // same, and the stored scores remain for a later attempt.
  EXPECT_EQ(Hits("/sim/save"), 1);
  EXPECT_EQ(Hits("/sim/stop"), 1);
  EXPECT_TRUE(Utilities::OfflinePlaythrough::HasOfflinePlaythrough());
  EXPECT_EQ(Preferences::GetString(Utilities::OfflinePlaythrough::kOfflineScores), "Safety:3");
}

TEST_F(PortalFaultTest, RequiredScheduleNotFinishedQuitsAfterNamingIt) {
  struct Case {
    const char* name;
    Answer hasPlayed;
    Answer schedule;
    bool quits;
  };
  const Case cases[] = {
      {"not played", {200, R"({"has_played": false})"}, {200, R"({"name": "SignOn"})"}, true},
      {"played", {200, R"({"has_played": true})"}, {200, R"({"name": "SignOn"})"}, false},
      // A check that cannot be made lets the learner in.
      {"check fails", {500, "<html>down</html>"}, {200, R"({"name": "SignOn"})"}, false},
      {"hostile reply", {200, "<html>{has_played}</html>"}, {500, ""}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The quit request belongs to the application and not to the scene, so one left from an
    // earlier case would falsify the checks of this one.
    engine::Application::ClearQuit();
    Set("/data/acme/mod/config",
        {200, "<Config><RequiredFinishedSchedule>99</RequiredFinishedSchedule></Config>"});
    // The path combines the typed name "learner" with schedule 99 from the configuration above.
    // The second address supplies the name "SignOn" that the message shows.
    Set("/api/users/learner/schedule/99/has_played.json", c.hasPlayed);
    Set("/api/schedules/99.json", c.schedule);
    Login();
    if (c.quits) {
      ASSERT_TRUE(RunFrames([&] { return scene_.screen->DownloadText() == "Du må spille ferdig SignOn"; },
                            10, 0.25f));
      // The message has to come before the quit request, so that the learner can read which
      // schedule is missing.
      EXPECT_FALSE(engine::Application::quitRequested());
      ASSERT_TRUE(RunFrames([] { return engine::Application::quitRequested(); }, 10, 0.5f));
      // This holds because the quitting case is first in the table. The hit count runs on through
      // the loop, and a case that lets the learner in adds a start request.
      EXPECT_EQ(Hits("/sim/start.json"), 0);
      engine::Application::ClearQuit();
    } else {
      ASSERT_TRUE(RunFrames([] { return ActiveSceneName() == "acme"; }, 30, 0.5f));
      EXPECT_FALSE(engine::Application::quitRequested());
    }
    // The parsed configuration is static; without the reset it would carry over into the next
    // login.
    Config::Reset();
  }
}

TEST_F(PortalFaultTest, ResetThatAnswersWithAnErrorPageIsNoSuccess) {
  scene_.Build(false);
  Frames(2);
  struct Case {
    Answer answer;
    bool success;
  };
  // A status of 200 is not enough, since a proxy page or an empty body can come with it too. Only
  // the body "success" counts.
  const Case cases[] = {{{200, "<html><body>Proxy error</body></html>"}, false},
                        {{200, ""}, false},
                        {{502, "Bad gateway"}, false},
                        {{200, "success"}, true}};
  for (const Case& c : cases) {
    Set("/reset/acme/password/phone", c.answer);
    // Empty until the callback runs, which tells a reply of false apart from no reply at all.
    std::optional<bool> result;
    // The first argument is empty and a phone number is given, so the request goes to the path
    // ending in /phone that is scripted above.
    scene_.screen->ResetPassword("", "+4791234567",
                                 [&](bool success, const std::string&) { result = success; });
    ASSERT_TRUE(RunFrames([&] { return result.has_value(); }, 10));
    EXPECT_EQ(*result, c.success) << c.answer.body;
  }
}

}  // namespace
}  // namespace Core
