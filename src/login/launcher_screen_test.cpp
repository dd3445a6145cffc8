#include "login/launcher_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "app/config.h"
#include "app/data_carrier.h"
#include "app/js_mediator.h"
#include "dialogs/dialog_cache.h"
#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/host/host_page.h"
#include "engine/web/web_request_pump.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/scripted_service.h"
#include "tests/support/web_test_png.h"

namespace Core {
namespace {

// Has to agree with what DataUrl builds from the company and module names given in SetUp.
constexpr const char* kModuleRoot = "/data/acme/mod";

// Builds a minimal bundle document. Bundle("scene", "Bridge") adds a "scenes" entry with an empty
// scene "Bridge", which the start can then load; without a second argument that entry is left out.
std::string Bundle(const std::string& name, const std::string& scene = {}) {
  std::string document = R"({"name": ")" + name + R"(", "mainAsset": "Main", "objects": {"Main": {}})";
  if (!scene.empty()) document += R"(, "scenes": {")" + scene + R"(": {"objects": []}})";
  return document + "}";
}

// The data service of one module, the score service, and the hosting page's stand-in.
class LauncherTest : public testsupport::EngineTest {
 protected:
  using Answer = testsupport::ScriptedService::Answer;

  void SetUp() override {
    EngineTest::SetUp();
    Config::Reset();
    JSMediator::ResetToDefaults();
    DataCarrier::playthroughId = 0;
    engine::HostPage::ClearCallsMade();
    ASSERT_TRUE(service_.Start());
    JSMediator::SetURLScoreDB(service_.Url("/"));
    JSMediator::SetModuleName("mod");
    JSMediator::SetCompanyName(std::string("acme"));
    JSMediator::SetUserDataId(0);
    JSMediator::SetCompanyId(0);
    JSMediator::SetLanguage("english");
    const auto png = testsupport::MakeTestPng(4, 3);
    const std::string picture(png.begin(), png.end());
    // Three slides are served and no fourth, so the failed request for number 4 is what ends the
    // series.
    for (int n = 1; n <= 3; ++n) {
      Set(std::string(kModuleRoot) + "/extras/Lysbilde" + std::to_string(n) + "_english.png",
          {200, picture});
    }
    // The document starts with a byte order mark, which the parser has to accept. It sets the
    // scene to 4, adds one extra through the ".bundle" suffix, and holds a "Texts" entry that
    // ReadVersions ignores. Characters and audio are absent and keep version 1.
    Set(std::string(kModuleRoot) + "/versions",
        {200, "\xEF\xBB\xBF<Versions><Version name=\"scene\" versionnumber=\"4\"/>"
              "<Version name=\"extra_props.bundle\" versionnumber=\"7\"/>"
              "<Version name=\"Texts\" versionnumber=\"2\"/></Versions>"});
    for (const char* item : {"dialogs", "achievements", "texts", "config"}) {
      Set(std::string(kModuleRoot) + "/" + item, {200, std::string("<") + item + "/>"});
    }
    // Replaces the placeholder config set by the loop above, so that the start goes directly to
    // the scene "Bridge" without a full-screen question.
    Set(std::string(kModuleRoot) + "/config",
        {200, "<Config><SceneName>Bridge</SceneName><SupportsFullscreen>false</SupportsFullscreen>"
              "</Config>"});
    Set(std::string(kModuleRoot) + "/scene", {200, Bundle("scene", "Bridge")});
    Set(std::string(kModuleRoot) + "/characters", {200, Bundle("characters")});
    // The part after "@" corresponds to the language in the request's query.
    Set(std::string(kModuleRoot) + "/audio@english", {200, Bundle("audio_english")});
    Set(std::string(kModuleRoot) + "/extras/extra_props.bundle", {200, Bundle("extra")});
    Set("/sim/start", {200, "4711"});
  }
  void TearDown() override {
    // Requests still under way are stopped before the state their answers would reach is reset.
    engine::WebRequestPump::AbortAll();
    engine::HostPage::Uninstall();
    engine::HostPage::SetReceiver({});
    Config::Reset();
    JSMediator::ResetToDefaults();
    DataCarrier::playthroughId = 0;
    EngineTest::TearDown();
  }

  void Set(const std::string& key, Answer answer) { service_.Set(key, std::move(answer)); }
  void Remove(const std::string& key) { service_.Remove(key); }
  int Hits(const std::string& key) { return service_.Hits(key); }
  std::string Version(const std::string& path) { return service_.LastVersion(path); }

  // The page hands over the ids from its third call on, as a page still loading would.
  void Open() {
    engine::HostPage::Install(engine::HostPageFile::Parse(
        R"({"answerAfterCalls": 3,
            "GetPlayerId": [["userid", "12"], ["companyid", "3"], ["scheduleid", "40"]],
            "RemoveLeavePageWarning": []})",
        "page"));
    engine::Scenes::CreateScene("Launcher");
    // Receives the ids that the page sends back, so it must exist for the polling to end.
    engine::SceneObject::Create("JSMediator")->AddComponent<JSMediator>();
    auto* object = engine::SceneObject::Create("Launcher");
    screen_ = object->AddComponent<LauncherScreen>();
    // Set before any frame runs, because Run reads it in its first step.
    screen_->portalWebRoot = service_.Url("/");
    screen_->portalPageAddress = "//portal.example.com/start";
  }
  bool Ready(double seconds = 30) {
    return RunFrames([&] { return screen_->DownloadFinished; }, seconds, 0.25f);
  }

  testsupport::ScriptedService service_;
  LauncherScreen* screen_ = nullptr;
};

TEST_F(LauncherTest, WaitsForThePageShowsSlidesDownloadsAndStarts) {
  Open();
  Frames(2);
  // Two frames are too few for the third page call, so no download has begun and the logo is still
  // up.
  EXPECT_TRUE(screen_->ShowLoadingLogo());
  ASSERT_TRUE(Ready());
  EXPECT_EQ(JSMediator::UserDataId(), 12);
  EXPECT_GE(engine::HostPage::CallsMade().size(), 3u);
  // Versions: the scene's came from the document, the others kept their defaults.
  EXPECT_EQ(screen_->Versions().at("scene"), 4);
  EXPECT_EQ(screen_->Versions().at("characters"), 1);
  ASSERT_EQ(screen_->ExtraVersions().size(), 1u);
  EXPECT_EQ(screen_->ExtraVersions()[0].second, 7);
  // Eight fixed items plus the one extra.
  EXPECT_EQ(screen_->FilesToDownload(), 9);
  EXPECT_EQ(Version(std::string(kModuleRoot) + "/scene"), "4");
  EXPECT_EQ(Version(std::string(kModuleRoot) + "/extras/extra_props.bundle"), "7");
  EXPECT_EQ(Dialogs::DialogCache::DialogsResource, "<dialogs/>");
  EXPECT_EQ(JSMediator::Texts().value_or(""), "<texts/>");
  ASSERT_NE(JSMediator::CharacterBundle(), nullptr);
  ASSERT_NE(JSMediator::AudioBundle(), nullptr);
  ASSERT_TRUE(JSMediator::ExtraBundles().has_value());
  EXPECT_EQ(JSMediator::ExtraBundles()->size(), 1u);
  // The progress line catches up at its next refresh.
  ASSERT_TRUE(RunFrames([&] { return screen_->DownloadText() == "9 / 9 (100 %)"; }, 5, 0.25f));

  // Three slides: start only once the last is on screen, and still after going back.
  EXPECT_EQ(screen_->SlideCount(), 3u);
  EXPECT_TRUE(screen_->ShowButtons());
  EXPECT_FALSE(screen_->CanStart());
  // Two steps take the index from 0 to 2, the last of three slides.
  screen_->OnNext();
  screen_->OnNext();
  EXPECT_FALSE(screen_->CanGoNext());
  EXPECT_TRUE(screen_->CanStart());
  // Paging back does not evaluate the start condition again, so the button stays enabled.
  screen_->OnPrevious();
  EXPECT_TRUE(screen_->CanStart());
  EXPECT_EQ(screen_->CurrentImageIndex(), 1);

  screen_->OnStart();  // full screen not supported: starts at once
  ASSERT_TRUE(RunFrames([] {
    const auto* scene = engine::Scenes::GetActiveScene();
    return scene && scene->name() == "Bridge";
  }, 10, 0.25f));
  EXPECT_EQ(DataCarrier::playthroughId, 4711);
  EXPECT_FALSE(DataCarrier::recover);
}

TEST_F(LauncherTest, MissingSlidesAndBrokenVersionsLeaveTheDefaults) {
  for (int n = 1; n <= 3; ++n) {
    Remove(std::string(kModuleRoot) + "/extras/Lysbilde" + std::to_string(n) + "_english.png");
  }
  // Cut off inside an attribute name, so parsing fails and ReadVersions returns before changing a
  // table.
  Set(std::string(kModuleRoot) + "/versions", {200, "<Versions><Version name=\"scene\" vers"});
  Set(std::string(kModuleRoot) + "/gamedescription", {503, "down"});
  Open();
  ASSERT_TRUE(Ready());
  EXPECT_EQ(screen_->SlideCount(), 0u);
  EXPECT_TRUE(screen_->ShowLoadingLogo());
  EXPECT_FALSE(screen_->ShowButtons());
  // With no slides the index stays at -1, which satisfies the start condition once the downloads
  // are in.
  EXPECT_TRUE(screen_->CanStart());
  // The unreadable document yields no extras, which leaves the eight fixed items.
  EXPECT_EQ(screen_->FilesToDownload(), 8);
  EXPECT_EQ(screen_->Versions().at("scene"), 1);
  // The game description is optional, so its failure is accepted after one request and the store
  // is not called.
  EXPECT_EQ(Hits(std::string(kModuleRoot) + "/gamedescription"), 1);
  EXPECT_FALSE(JSMediator::GameDescription().has_value());
  EXPECT_TRUE(log.Contains("not XML"));
}

TEST_F(LauncherTest, RequiredItemsAreAskedAgainAfterAPauseAndHostileBundlesAreRefused) {
  // The last value makes the first four requests fail; the fifth gets the document, which is why
  // five hits are expected below.
  Set(std::string(kModuleRoot) + "/dialogs", {200, "<dialogs/>", 4});
  // A bundle that is no bundle document is asked for again; an extra gives up after ten.
  Set(std::string(kModuleRoot) + "/characters", {200, "<html>not a bundle</html>"});
  Set(std::string(kModuleRoot) + "/extras/extra_props.bundle", {503, "down"});
  Open();
  // The dialogs are fetched before the bundles, so their hit count is final once the characters
  // have been requested.
  ASSERT_TRUE(RunFrames([&] { return Hits(std::string(kModuleRoot) + "/characters") >= 3; }, 60,
                        0.5f));
  EXPECT_EQ(Hits(std::string(kModuleRoot) + "/dialogs"), 5);
  // Set at the third failure of the dialogs and not replaced since.
  EXPECT_EQ(screen_->StatusToken(), "connection_slow");
  EXPECT_FALSE(screen_->DownloadFinished);
  // Correcting the answer while the launcher is running lets the required bundle through, and the
  // download goes on to the extra.
  Set(std::string(kModuleRoot) + "/characters", {200, Bundle("characters")});
  ASSERT_TRUE(RunFrames([&] { return screen_->DownloadFinished; }, 60, 0.5f));
  EXPECT_EQ(Hits(std::string(kModuleRoot) + "/extras/extra_props.bundle"),
            LauncherScreen::kExtraAttempts);
  ASSERT_TRUE(JSMediator::ExtraBundles().has_value());
  // The list is handed over even though its only candidate was left out.
  EXPECT_TRUE(JSMediator::ExtraBundles()->empty());
  // The extra that was given up still counts as handled, so the progress reaches its total.
  EXPECT_EQ(screen_->FilesDownloaded(), screen_->FilesToDownload());
}

TEST_F(LauncherTest, NoPlaythroughSendsTheBrowserBackToThePortal) {
  // An error answer finishes the request, so the attempts do not use their full five seconds. The
  // ten-second wait before the portal opens still fits into the 60 seconds allowed below.
  Set("/sim/start", {500, "<html>down</html>"});
  Open();
  ASSERT_TRUE(Ready());
  screen_->OnNext();
  screen_->OnNext();
  // The list may already hold addresses from before, so the test waits for it to grow.
  const std::size_t opened = engine::Application::openedURLs().size();
  screen_->OnStart();
  ASSERT_TRUE(RunFrames([&] { return engine::Application::openedURLs().size() > opened; }, 60,
                        1.0f));
  EXPECT_EQ(Hits("/sim/start"), LauncherScreen::kPlaythroughAttempts);
  EXPECT_EQ(screen_->StatusToken(), "connection_problem");
  EXPECT_EQ(engine::Application::openedURLs().back(), "//portal.example.com/start");
  EXPECT_EQ(engine::HostPage::CallsMade().back(), "RemoveLeavePageWarning");
  EXPECT_TRUE(log.Contains("Could not create playthrough for user: 12 schedule: 40"));
}

TEST_F(LauncherTest, ForcedFullScreenTakesTheLargestResolution) {
  // SupportsFullscreen is not given here: DoStart tests ForceFullscreen first and does not get to
  // the other setting.
  Set(std::string(kModuleRoot) + "/config",
      {200, "<Config><SceneName>Bridge</SceneName><ForceFullscreen>true</ForceFullscreen></Config>"});
  Open();
  ASSERT_TRUE(Ready());
  screen_->OnNext();
  screen_->OnNext();
  screen_->OnStart();
  EXPECT_TRUE(screen_->ShowFullscreenInfo());
  EXPECT_FALSE(screen_->ShowMainPanel());
  // Confirming the panel switches the screen at once and hides the panel, before the playthrough
  // has been opened, so the checks below need no further frames.
  screen_->OnStartFullscreenInfo();
  EXPECT_TRUE(engine::Screen::fullScreen());
  const auto resolutions = engine::Screen::resolutions();
  // Without a list of resolutions only the mode is switched, so there is no width to compare.
  if (!resolutions.empty()) {
    EXPECT_EQ(engine::Screen::width(), resolutions.back().width);
  }
  EXPECT_FALSE(screen_->ShowFullscreenInfo());
}

}  // namespace
}  // namespace Core
