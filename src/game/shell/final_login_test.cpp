/*
 * Steps the login controller through frames against the fixture's local platform and checks what a
 * sign-in leaves in the session, the device preferences, the log and the active scene. SetUp
 * points the sign-in settings at that platform and registers a small login scene. A test loads it,
 * then fills in the served login page, hands PageFinished a made-up redirect, or starts from a
 * remembered token, and steps frames until the menu or the error overlay is up. Session values and
 * preferences outlive a scene, so tests with several cases reset them before each case. The
 * settings parser is tested alone, without a scene.
 */
#include "game/shell/final_login.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

#include "app/js_mediator.h"
#include "backend/playthroughs/crypto.h"
#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/preferences.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/resources/files.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "engine/web/html_page.h"
#include "engine/web/web_view_component.h"
#include "game/shell/login_error.h"
#include "game/shell/sign_in_settings.h"
#include "tests/support/backend_platform_fixture.h"
#include "tests/support/loopback_server.h"

namespace {

using engine::Preferences;

constexpr const char* kMenuScene = "InitialMenu";

// The login scene as the content builds it: the controller on the object with the web view,
// the error overlay with its text and retry button. The menu scene after it is empty.
class SignInTest : public testsupport::BackendPlatformTest {
 protected:
  // The base set-up comes first because it supplies the platform whose address goes into
  // signin.json. The settings are reloaded only after the override directory is set, so that they
  // are read from the file just written. The session's token and user id are cleared here since
  // they are static and an earlier test may have left a signed-in learner behind.
  void SetUp() override {
    BackendPlatformTest::SetUp();
    const std::string base = platform_->BaseUrl();
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(
        config_dir_.path() / "signin.json",
        R"({"loginPageRoot": ")" + base + R"(/", "successHost": ")" + base +
            R"(", "platformTag": "crew test", "userAgentTag": "/CrewTest"})"));
    engine::Application::SetConfigOverrideDir(config_dir_.path().string());
    SignInSettings::Reload();
    Core::JSMediator::SetAccess("");
    Core::JSMediator::SetUserDataId(0);
    engine::Scenes::SetBuildList({FinalLogin::kSceneName, kMenuScene});
    engine::Scenes::RegisterBuilder(FinalLogin::kSceneName, [](engine::Scene& scene) {
      auto* login = engine::SceneObject::Create("Login", &scene);
      login->AddComponent<engine::WebViewComponent>();
      login->AddComponent<FinalLogin>();
      auto* overlay = engine::SceneObject::Create("LoginError", &scene);
      overlay->AddComponent<engine::ui::CanvasGroup>();
      engine::SceneObject::CreateChild("Message", *overlay)->AddComponent<engine::ui::Text>();
      auto* retry = engine::SceneObject::CreateChild("Retry", *overlay);
      overlay->AddComponent<LoginError>()->retryButton = retry;
    });
    engine::Scenes::RegisterBuilder(kMenuScene, [](engine::Scene&) {});
  }

  // The override is dropped before the reload; in the other order the settings would be read once
  // more from this test's directory and carry over into the next test.
  void TearDown() override {
    engine::Application::SetConfigOverrideDir("");
    SignInSettings::Reload();
    BackendPlatformTest::TearDown();
  }

  // Loads the login scene and steps until it has started.
  void OpenLoginScene() {
    engine::Scenes::LoadScene(FinalLogin::kSceneName);
    Frames(2);
    ASSERT_NE(Login(), nullptr);
    ASSERT_NE(View(), nullptr);
  }

  static FinalLogin* Login() { return engine::Scenes::FindObjectOfType<FinalLogin>(); }
  static engine::WebView* View() {
    auto* component = engine::Scenes::FindObjectOfType<engine::WebViewComponent>();
    return component ? &component->View() : nullptr;
  }
  static std::string ActiveScene() {
    auto* scene = engine::Scenes::GetActiveScene();
    return scene ? scene->name() : "";
  }
  static LoginError* Overlay() { return LoginError::Instance.Get(); }
  static bool OverlayShown() { return Overlay() && !Overlay()->Message().empty(); }

  // Waits for the login page, then fills it in and submits it as the learner would.
  void SignInThroughPage(bool rememberMe) {
    // The form is parsed from the page text, so the load has to be over first. Visibility is part
    // of the wait because the controller shows the view when the first login page has finished.
    ASSERT_TRUE(RunFrames([] { return View() && View()->IsVisible() && !View()->IsLoading(); }));
    auto page = engine::HtmlPage::Parse(View()->PageText(), View()->Url());
    std::optional<std::size_t> submit;
    for (std::size_t i = 0; i < page.Elements().size(); ++i) {
      const auto& element = page.Elements()[i];
      if (element.name == "user") page.SetValue(i, kEmail);
      if (element.name == "password") page.SetValue(i, "backend test password");
      if (element.name == "remember_me" && rememberMe) page.Toggle(i);
      if (element.kind == engine::HtmlPage::Kind::Button && element.submits) submit = i;
    }
    ASSERT_TRUE(submit.has_value()) << View()->PageText();
    auto submission = page.Submit(*submit);
    ASSERT_TRUE(submission.has_value());
    engine::HtmlPage::Send(*View(), *submission);
  }

  // Leaves the preferences as a remembered sign-in does, with the token encrypted because the
  // controller reads it back that way. Must run before the login scene loads, since the remembered
  // state decides there whether the login page is opened at all.
  static void Remember(const std::string& token) {
    Preferences::SetString("Remembered", "true");
    Preferences::SetString("Access", Core::Utilities::Crypto::Encrypt(token));
    Preferences::SetString("Company", kCompany);
  }

  testsupport::TempDir config_dir_;
};

// The redirect is itself an address inside a query, so its colon and slashes must be escaped: the
// scheme's :// turns into %3A%2F%2F. The second half follows the value through the served page,
// whose redirect field must equal successUrl again.
TEST_F(SignInTest, TheLoginPageIsAskedForATokenWithTheRedirectEscaped) {
  const std::string query = FinalLogin::GetQuery();
  EXPECT_TRUE(query.starts_with("?&redirect=http%3A%2F%2F")) << query;
  EXPECT_NE(query.find("&access_token_name=accessToken&environment=Production&pick_company=true"
                       "&platform=crew%20test"),
            std::string::npos)
      << query;

  OpenLoginScene();
  ASSERT_TRUE(RunFrames([] { return View()->IsVisible() && !View()->IsLoading(); }));
  EXPECT_FALSE(FinalLogin::isInitializing);
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
  EXPECT_TRUE(View()->UserAgent().ends_with("/CrewTest"));
  // The page reads the redirect back whole, so the sign-in can end there.
  auto page = engine::HtmlPage::Parse(View()->PageText(), View()->Url());
  bool sawRedirect = false;
  for (const auto& element : page.Elements()) {
    if (element.name != "redirect") continue;
    sawRedirect = true;
    EXPECT_EQ(element.value, FinalLogin::successUrl);
  }
  EXPECT_TRUE(sawRedirect) << View()->PageText();
}

TEST_F(SignInTest, ASignInThroughThePageLandsInTheMenuAndIsRememberedForTheNextRun) {
  OpenLoginScene();
  SignInThroughPage(true);
  ASSERT_TRUE(RunFrames([] { return ActiveScene() == kMenuScene; })) << ActiveScene();

  EXPECT_EQ(Core::JSMediator::UserDataId(), userId_);
  EXPECT_EQ(Core::JSMediator::EmployeeId(), std::string(kEmail));
  EXPECT_EQ(Core::JSMediator::CompanyName(), std::string(kCompany));
  EXPECT_EQ(Core::JSMediator::DataCompany(), std::string("dovek"));
  EXPECT_EQ(Preferences::GetInt("UserDataId"), userId_);
  EXPECT_EQ(Preferences::GetString("EmployeeId"), kEmail);
  EXPECT_EQ(Preferences::GetString("Remembered"), "true");
  EXPECT_EQ(Preferences::GetString("Company"), kCompany);
  const std::string stored = Preferences::GetString("Access");
  EXPECT_NE(stored, Core::JSMediator::Access()) << "the token is kept encrypted";
  EXPECT_EQ(Core::Utilities::Crypto::Decrypt(stored), Core::JSMediator::Access());
  EXPECT_TRUE(log.Contains("Login successful"));
  EXPECT_TRUE(log.Contains("Go To next Scene (InitialMenu) (loggedIn)"));
  EXPECT_FALSE(log.Contains(kEmail)) << "the reply carries the e-mail and is not logged";
  EXPECT_TRUE(engine::WebView::IsSystemPaused());

  // The next run goes straight on with the remembered token: no login page.
  const auto pagesBefore = platform_->Requests().size();
  Core::JSMediator::SetAccess("");
  Core::JSMediator::SetUserDataId(0);
  engine::Scenes::LoadScene(FinalLogin::kSceneName);
  // The menu is still the active scene from the first run. Stepping a frame and finding the
  // controller shows that the login scene has taken over; without that the wait below could
  // succeed at once on the old menu.
  Frames(1);
  ASSERT_NE(Login(), nullptr);
  ASSERT_TRUE(RunFrames([] { return ActiveScene() == kMenuScene; }));
  for (std::size_t i = pagesBefore; i < platform_->Requests().size(); ++i) {
    EXPECT_EQ(platform_->Requests()[i].path.find("/login"), std::string::npos);
  }
  EXPECT_EQ(Core::JSMediator::UserDataId(), userId_);
}

TEST_F(SignInTest, WithoutRememberMeNothingIsKeptOnTheDevice) {
  OpenLoginScene();
  SignInThroughPage(false);
  ASSERT_TRUE(RunFrames([] { return ActiveScene() == kMenuScene; }));
  EXPECT_FALSE(Preferences::HasKey("Remembered"));
  EXPECT_FALSE(Preferences::HasKey("Access"));
}

// What one redirect leaves behind. Each starts from a started login scene whose company is
// "before".
struct RedirectCase {
  const char* label;
  const char* tail;  // after the success address
  const char* access;
  const char* company;
  bool remembered;
  bool signedIn;
};

TEST_F(SignInTest, TheRedirectIsReadByKeyWithItsValuesDecoded) {
  // Pairs are split before they are decoded, and at their first "=": ab=cd survives whole, and the
  // %26 in the company becomes an ampersand inside the value instead of ending it. Keys match in
  // full, so old_accessToken is passed over. A company absent from the redirect leaves "before" in
  // place. The expected company literal is cut after \xBC because the d that follows is a hex
  // digit and would be read into the escape.
  const std::vector<RedirectCase> cases = {
      {"all three", "?accessToken=T1&company_name_key=dovek&remember_me=true", "T1", "dovek", true,
       true},
      {"no question mark", "&accessToken=T2&remember_me=true", "T2", "before", true, true},
      {"remember in capitals", "?accessToken=T3&remember_me=TRUE", "T3", "before", false, true},
      {"value holding =", "?accessToken=ab=cd", "ab=cd", "before", false, true},
      {"percent-encoded", "?accessToken=a%2Bb&company_name_key=Nord%20S%C3%BCd%26Co", "a+b",
       "Nord S\xC3\xBC"
       "d&Co",
       false, true},
      {"key inside another key", "?old_accessToken=X&accessToken=T4", "T4", "before", false, true},
      {"no company, remembered", "?accessToken=T5&remember_me=true", "T5", "before", true, true},
      {"no token", "?company_name_key=dovek&remember_me=true", "", "dovek", false, false},
      {"empty token", "?accessToken=&remember_me=true", "", "before", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A token remembered by the previous case would start the user fetch at once and no login page
    // would open. The company starts as "before" so that an untouched one can be told from one set
    // by the redirect.
    Preferences::DeleteAll();
    Core::JSMediator::SetAccess("");
    Core::JSMediator::SetCompanyName(std::string("before"));
    OpenLoginScene();
    log.Clear();
    Login()->PageFinished(*View(), 302, FinalLogin::successUrl + c.tail);

    EXPECT_EQ(Core::JSMediator::Access(), c.access);
    EXPECT_EQ(Core::JSMediator::CompanyName(), std::string(c.company));
    EXPECT_FALSE(Login()->HasWebView()) << "the view goes once the sign-in has ended";
    EXPECT_EQ(Preferences::GetString("Remembered") == "true", c.remembered);
    if (c.remembered) {
      EXPECT_EQ(Preferences::GetString("Company"), c.company);
    }
    EXPECT_EQ(log.Contains("Login successful"), c.signedIn);
    if (!c.signedIn) {
      ASSERT_TRUE(OverlayShown()) << "a sign-in without a token must not leave an empty screen";
      EXPECT_EQ(Overlay()->Message(), FinalLogin::kSignInIncomplete);
      EXPECT_TRUE(Overlay()->HasRetry());
    }
    // A case with a token has started the user request. Aborting it before the next frame keeps
    // its answer from loading the menu or reaching the following case.
    engine::WebRequestPump::AbortAll();
    Frames(1);
  }
}

TEST_F(SignInTest, ALaterPageLoadDoesNotShowTheViewAgain) {
  OpenLoginScene();
  ASSERT_TRUE(RunFrames([] { return View()->IsVisible() && !View()->IsLoading(); }));
  View()->Hide();
  Login()->PageFinished(*View(), 200, platform_->BaseUrl() + "/login");
  EXPECT_FALSE(View()->IsVisible());
}

TEST_F(SignInTest, PasswordRecoveryReturnsToTheLoginPageOnceThreeSecondsAfterItIsSent) {
  OpenLoginScene();
  ASSERT_TRUE(RunFrames([] { return View()->IsVisible() && !View()->IsLoading(); }));
  View()->Load(platform_->BaseUrl() + "/reset/send");
  // The flag goes up on the page that offers the reset and down again on the page that confirms
  // it; the three seconds count from the second.
  ASSERT_TRUE(RunFrames([] { return Login()->RecoveringPassword(); }));
  ASSERT_TRUE(RunFrames([] { return !View()->IsLoading(); }));
  auto page = engine::HtmlPage::Parse(View()->PageText(), View()->Url());
  std::optional<engine::HtmlPage::Submission> submission;
  for (std::size_t i = 0; i < page.Elements().size(); ++i) {
    if (page.Elements()[i].submits) submission = page.Submit(i);
  }
  ASSERT_TRUE(submission.has_value());
  engine::HtmlPage::Send(*View(), *submission);
  // Steps of 0.01 s use up little of the three-second delay while waiting for this page, which
  // leaves room for the 2.5 s check below.
  ASSERT_TRUE(
      RunFrames([] { return View()->Url().find("/reset/sent") != std::string::npos; }, 15, 0.01f));
  EXPECT_FALSE(Login()->RecoveringPassword());

  const auto loginLoads = [this] {
    int count = 0;
    for (const auto& request : platform_->Requests()) {
      count += request.method == "GET" && request.path == "/" ? 1 : 0;
    }
    return count;
  };
  const int before = loginLoads();
  Frames(25, 0.1f);  // 2.5 s
  EXPECT_EQ(loginLoads(), before);
  ASSERT_TRUE(
      RunFrames([&] { return loginLoads() == before + 1 && !View()->IsLoading(); }, 15, 0.1f));
  // Another 5 s, longer than the three-second delay, would bring out a second reload if the timer
  // were still armed.
  Frames(50, 0.1f);
  EXPECT_EQ(loginLoads(), before + 1) << "one reload per passage through the recovery pages";
  EXPECT_TRUE(View()->IsVisible());
}

// users/me failing, after a remembered or a web sign-in.
struct FetchFailure {
  const char* label;
  bool remembered;
  bool drop;  // else the platform answers with `status`
  int status;
  const char* message;
  // Among these cases the refused token, 401, is what ends a remembered sign-in; a lost connection
  // or a 503 keeps it, so that the retry can go on without the page.
  bool stillRemembered;
};

TEST_F(SignInTest, AFailingUserRequestShowsTheOverlayAndRetryStartsTheSignInAgain) {
  const std::vector<FetchFailure> cases = {
      {"remembered, connection lost", true, true, 0, FinalLogin::kOfflineResumeFailed, true},
      {"web, connection lost", false, true, 0, FinalLogin::kServerUnreachable, false},
      {"web, server error", false, false, 500, FinalLogin::kServerUnreachable, false},
      {"remembered, server error", true, false, 503, FinalLogin::kOfflineResumeFailed, true},
      {"remembered, token refused", true, false, 401, FinalLogin::kOfflineResumeFailed, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Preferences::DeleteAll();
    Core::JSMediator::SetUserDataId(0);
    // The token and the fault have to be in place before the scene loads, because a remembered
    // sign-in asks for the user right after starting. The fault covers one request to the user
    // path, so the pages of a web sign-in are still served.
    if (c.remembered) Remember(kAccessToken);
    if (c.drop) {
      platform_->DropNextRequests(1, "/api/v1/users/me");
    } else {
      platform_->FailNextRequests(1, c.status, "/api/v1/users/me");
    }
    OpenLoginScene();
    if (!c.remembered) SignInThroughPage(false);
    ASSERT_TRUE(RunFrames([] { return OverlayShown(); }));
    EXPECT_EQ(Overlay()->Message(), c.message);
    EXPECT_TRUE(Overlay()->HasRetry());
    Frames(5);
    EXPECT_EQ(ActiveScene(), FinalLogin::kSceneName) << "an error page is not a user record";
    EXPECT_EQ(Core::JSMediator::UserDataId(), 0);
    EXPECT_EQ(Preferences::GetString("Remembered") == "true", c.stillRemembered);

    platform_->ClearFaults();
    Overlay()->Retry();
    Frames(1);
    ASSERT_NE(Login(), nullptr);
    EXPECT_FALSE(OverlayShown()) << "retry loads a fresh login scene";
    if (!c.stillRemembered) SignInThroughPage(false);
    ASSERT_TRUE(RunFrames([] { return ActiveScene() == kMenuScene; }));
    EXPECT_EQ(Core::JSMediator::UserDataId(), userId_);
  }
}

TEST_F(SignInTest, AnEmptyRememberedTokenOpensTheLoginPage) {
  Preferences::SetString("Remembered", "true");
  OpenLoginScene();
  EXPECT_TRUE(log.Contains("SOMETING completely WRONG with remember me"));
  SignInThroughPage(false);
  ASSERT_TRUE(RunFrames([] { return ActiveScene() == kMenuScene; }));
}

// A platform with user ids beyond 32 bits, and one that answers with something else.
TEST_F(SignInTest, TheUserRecordIsReadWhole) {
  testsupport::LoopbackServer server;
  std::string answer;
  // The handler captures the reply by reference, so assigning answer before a load changes what
  // the next request gets. The server has just this one route, which is enough because every case
  // starts from a remembered token and needs no login page.
  server.Server().Get("/api/v1/users/me",
                      [&answer](const httplib::Request&, httplib::Response& res) {
                        res.set_content(answer, "application/json");
                      });
  ASSERT_NE(server.Start(), 0);

  struct Case {
    const char* label;
    std::string reply;
    std::int64_t id;  // 0: refused
  };
  // 5000000001 does not fit 32 bits, where it would be cut to 705032705. The session carries it
  // whole, and the integer preference is expected to be absent instead. The other replies are
  // refused, the id given as text included.
  const std::vector<Case> cases = {
      {"id beyond 32 bits", R"({"id": 5000000001, "email": "far@example.com"})", 5000000001},
      {"no id", R"({"email": "far@example.com"})", 0},
      {"id as text", R"({"id": "12", "email": "far@example.com"})", 0},
      {"not JSON", "<html>maintenance</html>", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    answer = c.reply;
    Preferences::DeleteAll();
    // An old id that shows what became of the preference: removed when the new id does not fit,
    // still 99 when the answer is refused.
    Preferences::SetInt("UserDataId", 99);
    Remember(kAccessToken);
    Core::JSMediator::SetUserDataId(0);
    engine::Scenes::LoadScene(FinalLogin::kSceneName);
    Core::JSMediator::SetAPIUrl(server.Url("/"));
    ASSERT_TRUE(RunFrames([] { return ActiveScene() == kMenuScene || OverlayShown(); }));
    EXPECT_EQ(Core::JSMediator::UserDataId(), c.id);
    if (c.id != 0) {
      EXPECT_EQ(ActiveScene(), kMenuScene);
      EXPECT_FALSE(Preferences::HasKey("UserDataId")) << "a cut id would name another user";
    } else {
      EXPECT_EQ(Overlay()->Message(), FinalLogin::kUserUnreadable);
      EXPECT_EQ(Preferences::GetInt("UserDataId"), 99);
    }
  }
}

// Parse fills gaps from the built-in settings, and falls back on them too when the text is not
// JSON. The slash is dropped because the redirect address is the host followed by a path that
// starts with one; a host kept with its slash would give a double one.
TEST(SignInSettingsTest, MissingMembersFallBackAndHostsLoseTheirTrailingSlash) {
  const auto builtIn = SignInSettings::BuiltIn();
  const auto partial = SignInSettings::Parse(R"({"successHost": "http://h:1/"})", "test");
  EXPECT_EQ(partial.successHost, "http://h:1");
  EXPECT_EQ(partial.loginPageRoot, builtIn.loginPageRoot);
  EXPECT_EQ(partial.platformTag, builtIn.platformTag);
  const auto broken = SignInSettings::Parse("{not json", "test");
  EXPECT_EQ(broken.successHost, builtIn.successHost);
}

}  // namespace
