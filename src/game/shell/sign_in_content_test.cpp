// The sign-in, start-up and menu scenes as the content builds them, against the content host that
// the content ships: each wakes without a complaint, the road from a remembered sign-in through
// the start-up content check reaches the scene after it, and the menu's buttons lead a first-time
// learner from the disclaimer to the choice of game.

#include <gtest/gtest.h>

#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "app/js_mediator.h"
#include "app/session_settings.h"
#include "backend/backend_settings.h"
#include "backend/playthroughs/crypto.h"
#include "dialogs/dialog_cache.h"
#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/preferences.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/resources/files.h"
#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/web/web_view_component.h"
#include "foundation/texts.h"
#include "game/shell/final_login.h"
#include "game/shell/login_error.h"
#include "game/shell/scene_provider.h"
#include "game/shell/sign_in_settings.h"
#include "game/shell/tolvan_login_screen.h"
#include "game/shell/tolvan_user_handler.h"
#include "tests/support/backend_platform_fixture.h"
#include "ui/panels/panel_supervisor.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kStartUpScene = "StartUpContent";
constexpr const char* kMenuScene = "InitialMenu";

class SignInContentTest : public testsupport::BackendPlatformTest {
 protected:
  void SetUp() override {
    config_.dataRoot = std::string(SIM_CONTENT_DIR) + "/platform";
    BackendPlatformTest::SetUp();
    // The settings that scripts/run writes for the loopback platform.
    const std::string base = platform_->BaseUrl();
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(
        config_dir_.path() / "signin.json",
        R"({"loginPageRoot": ")" + base + R"(/", "successHost": ")" + base +
            R"(", "platformTag": "crew", "userAgentTag": "/ShipCrewTraining"})"));
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(config_dir_.path() / "backend.json",
                                                  R"({"contentHostRoot": ")" + base + R"("})"));
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(
        config_dir_.path() / "session.json",
        R"({"apiRoot": ")" + base + R"(/", "environments": {"production": ")" + base +
            R"(/"}, "apiKey": ")" + kApiToken + R"(", "logServiceUrl": ")" + base +
            R"(/api/log.jsonp", "scoreServiceRoot": ")" + base + R"(/"})"));
    engine::Application::SetConfigOverrideDir(config_dir_.path().string());
    Core::SessionSettings::Reload();
    SignInSettings::Reload();
    Core::Backend::BackendSettings::Reload();
    engine::Application::SetContentPath(SIM_CONTENT_DIR);
    engine::Resources::SetContentRoot(SIM_CONTENT_DIR);
    ASSERT_TRUE(engine::Scenes::LoadBuildList(SIM_CONTENT_DIR "/build.json"));
    Core::JSMediator::SetAccess("");
    Core::JSMediator::SetUserDataId(0);
    Core::JSMediator::SetCompanyName(std::string());
  }

  void TearDown() override {
    engine::Application::SetConfigOverrideDir("");
    Core::SessionSettings::Reload();
    SignInSettings::Reload();
    Core::Backend::BackendSettings::Reload();
    BackendPlatformTest::TearDown();
  }

  static std::string ActiveScene() {
    auto* scene = engine::Scenes::GetActiveScene();
    return scene ? scene->name() : "";
  }
  static engine::ui::Button* ButtonAt(const std::string& path) {
    auto* object = engine::Scenes::Find(path);
    return object ? object->GetComponent<engine::ui::Button>() : nullptr;
  }
  // Shown by the supervisor and faded in on the menu's canvas, so the learner sees it.
  static bool Showing(const char* panel) {
    return Core::Gui::PanelSupervision::PanelSupervisor::Instance().IsPanelShowing(panel) &&
           AlphaOf(std::string("MenuCanvas/") + panel) == 1.0f;
  }
  // Clicks the button, once its screen has faded in and lets it be pressed, and waits until the
  // panel shows.
  static bool PressAndWaitFor(const std::string& path, const char* panel) {
    auto* button = ButtonAt(path);
    if (button == nullptr || !RunFrames([button] { return button->IsInteractable(); }, 3))
      return false;
    button->onClick.Invoke();
    return RunFrames([panel] { return Showing(panel); });
  }
  static float AlphaOf(const std::string& path) {
    auto* object = engine::Scenes::Find(path);
    auto* group = object ? object->GetComponent<engine::ui::CanvasGroup>() : nullptr;
    return group ? group->alpha : -1.0f;
  }
  // Warnings and errors so far, one per line. The version handler reports that it tried the
  // content mirror first; none is configured here (nor by scripts/run), so that line is not the
  // scenes' and is left out.
  std::string Complaints() const {
    std::string text;
    for (const auto& line : log.Lines()) {
      if (engine::LogSeverity(line.level) < engine::LogSeverity(engine::LogLevel::Warning))
        continue;
      if (line.text.starts_with("FAILED TO DOWNLOAD VERSIONS FILE FROM FTP!")) continue;
      // The playthrough reports and the synced preferences trace their progress as warnings
      // marked "---"; those are not complaints.
      if (line.text.starts_with("---")) continue;
      text += line.text + "\n";
    }
    return text;
  }

  testsupport::TempDir config_dir_;
};

TEST_F(SignInContentTest, TheBuildListRunsTheSignInThenTheStartUpContentAndEverySceneIsAFile) {
  const auto& scenes = engine::Scenes::BuildList();
  // The login loads the scene after it; the start-up content loads build index 2.
  ASSERT_GT(scenes.size(), static_cast<std::size_t>(SceneProvider::kNextBuildIndex));
  EXPECT_EQ(scenes[0], FinalLogin::kSceneName);
  EXPECT_EQ(scenes[1], kStartUpScene);
  for (const auto& name : scenes) {
    EXPECT_TRUE(fs::is_regular_file(fs::path(SIM_CONTENT_DIR) / "scenes" / (name + ".json")))
        << name;
  }
}

TEST_F(SignInContentTest, TheLoginSceneShowsThePlatformsPageAndItsOverlayRetriesThroughItsButton) {
  engine::Scenes::LoadScene(FinalLogin::kSceneName);
  auto* view = engine::Scenes::FindObjectOfType<engine::WebViewComponent>();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(RunFrames([&] { return view->View().IsVisible() && !view->View().IsLoading(); }));
  EXPECT_NE(view->View().PageText().find("Sign in"), std::string::npos);
  EXPECT_TRUE(Core::Gui::PanelSupervision::PanelSupervisor::Instance().IsPanelShowing(
      FinalLogin::kPanelName));
  EXPECT_EQ(AlphaOf("LoginCanvas/LoginError"), 0.0f) << "the overlay waits hidden";
  EXPECT_EQ(Complaints(), "");

  LoginError* overlay = LoginError::Instance.Get();
  ASSERT_NE(overlay, nullptr);
  int retries = 0;
  overlay->ShowError("Failed to reach server!", LoginError::Action([&] { ++retries; }));
  EXPECT_EQ(overlay->Message(), "Failed to reach server!");
  auto* retry = ButtonAt("LoginCanvas/LoginError/Retry");
  ASSERT_NE(retry, nullptr);
  EXPECT_TRUE(retry->Owner().activeSelf());
  retry->onClick.Invoke();
  EXPECT_EQ(retries, 1);
}

TEST_F(SignInContentTest, ARememberedLearnerPassesTheStartUpContentCheckAndReachesTheNextScene) {
  engine::Preferences::SetString("Remembered", "true");
  engine::Preferences::SetString("Access", Core::Utilities::Crypto::Encrypt(kAccessToken));
  engine::Preferences::SetString("Company", kCompany);

  engine::Scenes::LoadScene(FinalLogin::kSceneName);
  ASSERT_TRUE(RunFrames([] { return ActiveScene() == kStartUpScene; })) << ActiveScene();
  // A device without the scenes bundle is asked before the download.
  ASSERT_TRUE(RunFrames([] { return AlphaOf("StartUpCanvas/DownloadDialog") == 1.0f; }))
      << Complaints();
  EXPECT_EQ(Core::Utilities::Texts::GetLocalizedString(SceneProvider::kCompaniesKey), kCompany);
  EXPECT_EQ(AlphaOf("StartUpCanvas/Failure"), 0.0f);

  // The dialogs document is gathered from the content's dialog files, every one of them.
  pugi::xml_document dialogs;
  ASSERT_TRUE(dialogs.load_string(Core::Dialogs::DialogCache::DialogsResource.c_str()));
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(SIM_CONTENT_DIR) / "dialogs")) {
    if (entry.path().extension() == ".xml") ++files;
  }
  const auto gathered = dialogs.document_element().children("Dialog");
  EXPECT_EQ(static_cast<std::size_t>(std::distance(gathered.begin(), gathered.end())), files);

  auto* download = ButtonAt("StartUpCanvas/DownloadDialog/Download");
  ASSERT_NE(download, nullptr);
  download->onClick.Invoke();
  const std::string next = engine::Scenes::BuildList()[SceneProvider::kNextBuildIndex];
  ASSERT_TRUE(RunFrames([&] { return ActiveScene() == next; })) << ActiveScene();
  EXPECT_EQ(Core::JSMediator::UserDataId(), userId_);
  EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(Complaints(), "");
}

TEST_F(SignInContentTest, AFirstVisitMeetsTheDisclaimerThenTheStartScreenThenTheChoiceOfGame) {
  engine::Preferences::SetString("Remembered", "true");
  engine::Preferences::SetString("Access", Core::Utilities::Crypto::Encrypt(kAccessToken));
  engine::Preferences::SetString("Company", kCompany);
  engine::Scenes::LoadScene(FinalLogin::kSceneName);
  ASSERT_TRUE(RunFrames([] { return ButtonAt("StartUpCanvas/DownloadDialog/Download"); }));
  ASSERT_TRUE(RunFrames([] { return AlphaOf("StartUpCanvas/DownloadDialog") == 1.0f; }));
  ButtonAt("StartUpCanvas/DownloadDialog/Download")->onClick.Invoke();
  ASSERT_TRUE(RunFrames([] { return ActiveScene() == kMenuScene; })) << ActiveScene();
  EXPECT_EQ(engine::Scenes::BuildList()[SceneProvider::kNextBuildIndex], kMenuScene);

  // The platform has no record of this learner yet: a new one, and the disclaimer first.
  ASSERT_TRUE(RunFrames([] { return Showing("DisclaimerScreen"); })) << Complaints();
  ASSERT_NE(TolvanUserHandler::Instance().CurrentUser(), nullptr);
  EXPECT_FALSE(Showing("StartScreen"));
  EXPECT_EQ(Complaints(), "") << "the menu wakes without a complaint";
  // The session settings point the menu at the platform's older score service, which answers
  // the user store's probe.
  EXPECT_EQ(TolvanLoginScreen::Instance().ServerUrl, platform_->BaseUrl() + "/");
  ASSERT_TRUE(RunFrames([] { return TolvanUserHandler::Instance().IsOnline(); })) << Complaints();

  ASSERT_TRUE(PressAndWaitFor("MenuCanvas/DisclaimerScreen/Continue", "StartScreen"));
  EXPECT_TRUE(Showing("RightHandText"));
  ASSERT_TRUE(RunFrames([] { return !Showing("DisclaimerScreen"); }));
  // A new learner has no game to continue.
  engine::SceneObject* continueGame = TolvanLoginScreen::Instance().continueButtonObject.Get();
  ASSERT_NE(continueGame, nullptr);
  EXPECT_EQ(continueGame->Name(), "ContinueGame");
  EXPECT_FALSE(continueGame->activeSelf());

  ASSERT_TRUE(PressAndWaitFor("MenuCanvas/StartScreen/Play", "ChooseGameScreen"));
  EXPECT_TRUE(Showing("RightMenu"));
  ASSERT_TRUE(RunFrames([] { return !Showing("StartScreen"); }));
  EXPECT_FALSE(Showing("RightMenuClosed"));
  EXPECT_EQ(Complaints(), "");
}

}  // namespace
