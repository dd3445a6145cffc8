/*
 * Checks the static helpers of the start-up screen with tables of cases, then runs the screen
 * itself frame by frame against a loopback content host. The flow tests first arrange what the
 * device and the host hold, because the screen wakes inside Open(), and then run frames until a
 * scene or an overlay appears. The number of bundle requests tells whether a download took place.
 * The build list, the downloaded scene paths and the dialogs document are shared by the whole
 * process, so SetUp resets them before each test.
 */
#include "game/shell/scene_provider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/js_mediator.h"
#include "dialogs/dialog_cache.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/support/versioned_content_fixture.h"

namespace {

TEST(SceneProviderCompanyTest, TheApprovedListIsComparedByEntryWithoutRegardToCaseOrBlanks) {
  struct Case {
    const char* list;
    const char* company;
    bool approved;
  };
  // Whole entries are compared: " DOVEK , other" yields "DOVEK", which matches "dovek", while
  // "dovekline" does not. The empty entry in "a,,dovek" does not end the search. An empty list
  // rejects the company, unlike a list equal to the text key.
  const std::vector<Case> cases = {
      {" DOVEK , other", "dovek", true},    {"other,Dovek", "DOVEK", true},
      {"a,,dovek", "dovek", true},          {"other, else", "dovek", false},
      {"dovekline", "dovek", false},        {"", "dovek", false},
      {"verrin_companies", "anyone", true},  // the text is missing: every company passes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SceneProvider::IsCompanyApproved(c.list, c.company), c.approved)
        << "\"" << c.list << "\" / " << c.company;
  }
}

TEST(SceneProviderBundleNameTest, EachPlatformHasItsBundle) {
  const std::vector<std::pair<engine::RuntimePlatform, const char*>> cases = {
      {engine::RuntimePlatform::Android, "scenes_android"},
      {engine::RuntimePlatform::IPhonePlayer, "scenes_ios"},
      {engine::RuntimePlatform::LinuxPlayer, "scenes_x64"},
      {engine::RuntimePlatform::WindowsPlayer, "scenes_x64"},
      {engine::RuntimePlatform::OSXPlayer, "scenes_x64"},
  };
  // The platform is a process-wide setting, so it is put back for later tests. The loop uses
  // EXPECT rather than ASSERT, so a mismatch still reaches the restoring line.
  const auto previous = engine::Application::platform();
  for (const auto& [platform, name] : cases) {
    engine::Application::SetPlatform(platform);
    EXPECT_EQ(SceneProvider::GetBundlePlatformName(), name);
  }
  engine::Application::SetPlatform(previous);
}

TEST(SceneProviderProgressTest, TheProgressShowsWholePercentsTruncated) {
  // 0.999 gives 99.9, cut to 99; rounding would show "100%" before the download is complete.
  const std::vector<std::pair<float, const char*>> cases = {
      {0.0f, "0%"}, {0.5f, "50%"}, {0.999f, "99%"}, {1.0f, "100%"}};
  for (const auto& [progress, label] : cases) {
    EXPECT_EQ(SceneProvider::ProgressLabel(progress), label) << progress;
  }
}

// The start-up screen between the login and the menu, on the loopback content host.
class SceneProviderTest : public testsupport::VersionedContentTest {
 protected:
  static constexpr const char* kBundlePath = "Bundles/scenes_x64";
  static constexpr const char* kGalley = "Assets/Scenes/Galley";

  void SetUp() override {
    VersionedContentTest::SetUp();
    // Fixes the bundle name to scenes_x64, in step with kBundlePath, whatever machine runs the
    // test.
    engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
    Core::JSMediator::SetCompanyName(std::string("dovek"));
    // Static state outlives a test; once cleared, a filled value can only come from the current
    // run.
    Core::Dialogs::DialogCache::DialogsResource.clear();
    SceneProvider::downloadedScenes.clear();
    // A builder left under this path would let LocationLoads() pass without the bundle of the
    // current test.
    engine::Scenes::RemoveBuilder(kGalley);
    // The screen loads index 2, so InitialMenu has to stay third.
    engine::Scenes::SetBuildList({"FinalLogin", "Startup", "InitialMenu"});
    engine::Scenes::RegisterBuilder("InitialMenu", [](engine::Scene&) {});
    engine::Scenes::CreateScene("Startup");
    // The blanks and capitals are deliberate: "dovek" is accepted here only if entries are trimmed
    // and compared without regard to case.
    PutContent("Texts/Texts.xml",
               R"(<Texts><Text k="verrin_companies"><english> Other , DOVEK </english></Text>)"
               R"(</Texts>)");
    PutContent("Texts/Dialogs.xml", "<Dialogs></Dialogs>");
    PutContent(kBundlePath, Bundle());
  }

  static std::string Bundle() {
    return R"({"name": "scenes_x64", "scenes": {"Assets/Scenes/Galley": {"objects": [)"
           R"({"name": "GalleyDoor"}]}}})";
  }
  // Only the bundle version varies, so a test decides by that one number whether the device copy
  // is up to date.
  static std::string ServerEntries(int bundleVersion) {
    return Entry("Texts", 1, "Texts/Texts.xml") + Entry("Dialogs", 1, "Texts/Dialogs.xml") +
           Entry("scenes_x64", bundleVersion, kBundlePath);
  }

  engine::ui::CanvasGroup* Overlay(const std::string& name) {
    auto* object = engine::SceneObject::Create(name);
    auto* group = object->AddComponent<engine::ui::CanvasGroup>();
    // Starts transparent, so an overlay counts as shown only after the screen has faded it in.
    group->alpha = 0;
    return group;
  }

  // The screen as the scene editor sets it up; it wakes at once.
  SceneProvider& Open() {
    auto* object = engine::SceneObject::Create("SceneProvider");
    // Keeps the component from waking while its references are still empty; activating the object
    // below wakes it with every field set.
    object->SetActive(false);
    auto* provider = object->AddComponent<SceneProvider>();
    provider->spinner = Overlay("Spinner");
    provider->downloadDialog = Overlay("DownloadDialog");
    provider->downloader = Overlay("Downloader");
    provider->failure = Overlay("Failure");
    provider->progressImage =
        engine::SceneObject::Create("Progress")->AddComponent<engine::ui::Image>();
    provider->progressText =
        engine::SceneObject::Create("Percent")->AddComponent<engine::ui::Text>();
    provider->failureText =
        engine::SceneObject::Create("FailureText")->AddComponent<engine::ui::Text>();
    // Stays on the overlay when the versions cannot be fetched, whereas a rejected company
    // replaces it with its own message.
    provider->failureText->SetText("Download failed");
    object->SetActive(true);
    return *provider;
  }

  static std::string ActiveScene() {
    auto* scene = engine::Scenes::GetActiveScene();
    return scene ? scene->name() : "";
  }
  // What the scenario driver does with a location: load the bundle's scene by name, additively.
  static bool LocationLoads() {
    // Finding the door proves that the scene's objects were built, not merely that the load was
    // accepted.
    return engine::Scenes::LoadScene(kGalley, engine::LoadSceneMode::Additive) &&
           engine::Scenes::Find("GalleyDoor") != nullptr;
  }
  // Shown once its fade is over.
  static bool Shown(const engine::Ref<engine::ui::CanvasGroup>& group) {
    // An overlay that is fading out can still be nearly opaque, so blocksRaycasts is required too.
    // An empty reference counts as not shown.
    return group && group->alpha > 0.99f && group->blocksRaycasts;
  }
};

TEST_F(SceneProviderTest, TheSameBundleVersionOnTheDeviceIsLoadedWithoutAsking) {
  PutOnDevice("Versions.xml", ServerList(Entry("scenes_x64", 3, kBundlePath)));
  PutOnDevice(kBundlePath, Bundle());
  PutContent("Versions.xml", ServerList(ServerEntries(3)));
  SceneProvider& provider = Open();
  // Copied before any frame runs, because the provider may be gone once the menu scene has loaded.
  engine::Ref<engine::ui::CanvasGroup> question = provider.downloadDialog;
  ASSERT_TRUE(RunFrames([] { return ActiveScene() == "InitialMenu"; })) << ActiveScene();

  EXPECT_FALSE(Shown(question));
  EXPECT_EQ(RequestsFor("/Bundles/scenes_x64"), 0);
  EXPECT_EQ(SceneProvider::GetScenePathName("Galley"), "Assets/Scenes/Galley");
  EXPECT_TRUE(LocationLoads());
  EXPECT_EQ(engine::Screen::orientation(), engine::ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(Core::Dialogs::DialogCache::DialogsResource, "<Dialogs></Dialogs>");
  EXPECT_TRUE(log.Contains("Company dovek is approved for verrin!"));
}

TEST_F(SceneProviderTest, ANewBundleIsDownloadedOnlyAfterTheLearnerAgrees) {
  // The device lists version 3 and the host version 4, so the copy on the device is outdated
  // although its file exists.
  PutOnDevice("Versions.xml", ServerList(ServerEntries(3)));
  PutOnDevice(kBundlePath, Bundle());
  PutContent("Versions.xml", ServerList(ServerEntries(4)));
  SceneProvider& provider = Open();
  engine::Ref<engine::ui::CanvasGroup> question = provider.downloadDialog;
  engine::Ref<engine::ui::CanvasGroup> spinner = provider.spinner;
  engine::Ref<engine::ui::CanvasGroup> downloader = provider.downloader;
  ASSERT_TRUE(RunFrames([&] { return Shown(question); }));
  EXPECT_FALSE(Shown(spinner));
  // Two simulated seconds, well past the half-second fade, leave time for an unasked download to
  // show up.
  Frames(20, 0.1f);
  EXPECT_EQ(RequestsFor("/Bundles/scenes_x64"), 0) << "nothing is fetched before the answer";

  provider.DownloadScenes();
  EXPECT_TRUE(provider.isDownloading);
  // No frame has run since the call, so the fades are unfinished and Shown() could not tell yet;
  // blocksRaycasts switches at once.
  EXPECT_FALSE(question->blocksRaycasts);
  EXPECT_TRUE(downloader->blocksRaycasts);
  ASSERT_TRUE(RunFrames([] { return ActiveScene() == "InitialMenu"; }));
  EXPECT_EQ(RequestsFor("/Bundles/scenes_x64"), 1);
  EXPECT_EQ(SceneProvider::GetScenePathName("Galley"), "Assets/Scenes/Galley");
  EXPECT_TRUE(LocationLoads());
}

TEST_F(SceneProviderTest, ABundleMissingFromTheDeviceAsksAgain) {
  // Both lists say version 3, but no bundle file is put on the device. The screen therefore takes
  // the local path first, as the log line shows, and asks only when that load fails.
  PutOnDevice("Versions.xml", ServerList(ServerEntries(3)));
  PutContent("Versions.xml", ServerList(ServerEntries(3)));
  SceneProvider& provider = Open();
  engine::Ref<engine::ui::CanvasGroup> question = provider.downloadDialog;
  ASSERT_TRUE(RunFrames([&] { return Shown(question); }));
  EXPECT_TRUE(log.Contains("HAVE LOCAL BUNDLE"));
  Frames(10, 0.1f);
  EXPECT_NE(ActiveScene(), "InitialMenu");
  EXPECT_EQ(RequestsFor("/Bundles/scenes_x64"), 0) << "the device copy is tried without the web";
}

TEST_F(SceneProviderTest, FailuresEndOnTheFailureOverlay) {
  struct Case {
    const char* label;
    const char* company;
    bool versions;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"company not in the list", "elsewhere", true, SceneProvider::kCompanyRejected},
      {"no versions file", "dovek", false, "Download failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    engine::Scenes::CreateScene(std::string("Startup ") + c.label);
    Core::JSMediator::SetCompanyName(std::string(c.company));
    if (c.versions) {
      PutContent("Versions.xml", ServerList(ServerEntries(3)));
    } else {
      // The case before this one put the file on the host, so it has to be removed for the fetch
      // to fail.
      std::filesystem::remove(std::filesystem::path(config_.dataRoot) / kCompany /
                              Core::JSMediator::ModuleName() / "Versions.xml");
    }
    SceneProvider& provider = Open();
    engine::Ref<engine::ui::CanvasGroup> failure = provider.failure;
    engine::Ref<engine::ui::CanvasGroup> spinner = provider.spinner;
    engine::Ref<engine::ui::Text> text = provider.failureText;
    ASSERT_TRUE(RunFrames([&] { return failure->alpha > 0.99f; }));
    EXPECT_EQ(text->text(), c.text);
    EXPECT_FALSE(spinner->blocksRaycasts);
    // One more simulated second, to catch a menu load that would follow the failure.
    Frames(10, 0.1f);
    EXPECT_NE(ActiveScene(), "InitialMenu");
    EXPECT_EQ(RequestsFor("/Bundles/scenes_x64"), 0);
  }
}

TEST_F(SceneProviderTest, AGoneScreenNoLongerListensToTheVersionHandler) {
  // Counted before the screen opens, since the handler may have listeners of its own; the checks
  // below compare against this baseline.
  const int versionListeners = handler_->VersionsRead.RuntimeListenerCount();
  const int errorListeners = handler_->DownloadError.RuntimeListenerCount();
  SceneProvider& provider = Open();
  EXPECT_EQ(handler_->VersionsRead.RuntimeListenerCount(), versionListeners + 1);
  engine::Destroy(&provider.Owner());
  // The frame lets a deferred destruction take effect before the listeners are counted again.
  Frames(1);
  EXPECT_EQ(handler_->VersionsRead.RuntimeListenerCount(), versionListeners);
  EXPECT_EQ(handler_->DownloadError.RuntimeListenerCount(), errorListeners);
}

}  // namespace
