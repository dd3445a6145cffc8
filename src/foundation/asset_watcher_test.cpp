/*
 * Checks the asset watcher against real files in a temporary content folder, with engine frames
 * stepped by hand. MakeWatcher builds an enabled watcher whose listener counts events and notes
 * those that arrive off the main thread, while FramesUntil steps frames with real pauses so that
 * the watcher's thread has time to deliver. Where the order of events matters, a test calls
 * OnFileChanged itself instead of waiting for the file system. Tests that expect silence step a
 * fixed number of frames and then look at the count.
 */
#include "foundation/asset_watcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "foundation/execute.h"
#include "tests/support/engine_fixture.h"

namespace {

class AssetWatcherTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The content path is shared by the whole process, so the old one is kept for TearDown to put
    // back.
    previousContent_ = engine::Application::contentPath();
    engine::Application::SetContentPath(content_.path().string());
    // Write opens files but creates no folders, so the texts folder has to exist first.
    std::filesystem::create_directories(engine::Application::streamingAssetsPath() + "/texts");
    mainThread_ = std::this_thread::get_id();
  }
  void TearDown() override {
    // The engine side goes first, while the temporary folder still exists and is still the content
    // path; the folder itself is a member and goes after TearDown.
    EngineTest::TearDown();
    engine::Application::SetContentPath(previousContent_);
  }

  static std::string StreamingFile(const std::string& relative) {
    return engine::Application::streamingAssetsPath() + "/" + relative;
  }
  static void Write(const std::string& relative, const std::string& text) {
    // The stream closes on return, so the new text is in the file before the test's next
    // statement.
    std::ofstream out(StreamingFile(relative), std::ios::binary | std::ios::trunc);
    out << text;
  }

  // An enabled watcher of `relative`, counting its events and the threads they arrive on.
  AssetWatcher* MakeWatcher(const std::string& relative) {
    engine::SceneObject* object = engine::SceneObject::Create("Watcher");
    // Kept inactive until the path and the listener are set; otherwise OnEnable would run
    // Initialize with an empty relative path and find no file to watch.
    object->SetActive(false);
    auto* watcher = object->AddComponent<AssetWatcher>();
    watcher->SetStreamingAssetsFolderRelativeAssetPath(relative);
    watcher->onFileUpdated.AddListener([this] {
      ++raised_;
      if (std::this_thread::get_id() != mainThread_) ++offMainThread_;
    });
    object->SetActive(true);
    return watcher;
  }

  // Steps frames (with a short real pause each) until `done` or `maxFrames` frames have passed.
  static int FramesUntil(const std::function<bool()>& done, int maxFrames) {
    // Gives the number of the frame in which done became true, counted from 1, or -1 when it never
    // did, so a result above 0 means success. With a done that stays false this is a plain wait: 5
    // frames take at least 100 ms.
    for (int frame = 1; frame <= maxFrames; ++frame) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      engine::Engine::Step(1.0f / 60.0f);
      if (done()) return frame;
    }
    return -1;
  }

  testsupport::TempDir content_;
  std::string previousContent_;
  std::thread::id mainThread_;
  int raised_ = 0;
  int offMainThread_ = 0;
};

TEST_F(AssetWatcherTest, ChangedFileIsAnnouncedOnTheMainThreadWithinAFrameOrTwo) {
  Write("texts/english.xml", "<a/>");
  AssetWatcher* watcher = MakeWatcher("texts/english.xml");
  ASSERT_TRUE(watcher->HasWatcher());
  EXPECT_TRUE(log.Contains(
      "Initializing FileWatcher => Directory: " + engine::Application::streamingAssetsPath() +
      "/texts\nFile : english.xml"));
  // Starting to watch is no change in itself, so a frame without a write must raise nothing.
  engine::Engine::Step(1.0f / 60.0f);
  EXPECT_EQ(raised_, 0);

  Write("texts/english.xml", "<b/>");
  const int frames = FramesUntil([&] { return raised_ > 0; }, 2);
  EXPECT_GT(frames, 0) << "no announcement within two frames";
  EXPECT_EQ(offMainThread_, 0);
  EXPECT_TRUE(
      log.Contains("Change detected in file english.xml\n" + StreamingFile("texts/english.xml")));
}

TEST_F(AssetWatcherTest, OtherFilesAndReadsOfTheWatchedFileAreNoChange) {
  Write("texts/english.xml", "<a/>");
  MakeWatcher("texts/english.xml");
  Write("texts/norwegian.xml", "<n/>");
  {
    // Reading is tested because the notification filter includes last access, yet a read must not
    // count as a change of content.
    std::ifstream in(StreamingFile("texts/english.xml"));
    std::string text;
    in >> text;
  }
  FramesUntil([] { return false; }, 5);
  EXPECT_EQ(raised_, 0);
}

TEST_F(AssetWatcherTest, DeletingCreatingOrRenamingRaisesNothing) {
  Write("texts/english.xml", "<a/>");
  MakeWatcher("texts/english.xml");
  // The file is renamed away and back, removed and created again, so the watched name is involved
  // in each step without its content being written.
  std::filesystem::rename(StreamingFile("texts/english.xml"), StreamingFile("texts/old.xml"));
  std::filesystem::rename(StreamingFile("texts/old.xml"), StreamingFile("texts/english.xml"));
  std::filesystem::remove(StreamingFile("texts/english.xml"));
  { std::ofstream created(StreamingFile("texts/english.xml")); }  // empty: no write
  FramesUntil([] { return false; }, 5);
  EXPECT_EQ(raised_, 0);
}

TEST_F(AssetWatcherTest, MissingFileLeavesItUnwatchedUntilEnabledAgain) {
  AssetWatcher* watcher = MakeWatcher("texts/later.xml");
  EXPECT_FALSE(watcher->HasWatcher());
  EXPECT_FALSE(watcher->FileExists());

  Write("texts/later.xml", "<a/>");
  // Nothing waits for the file to appear; enabling the component again runs Initialize, which
  // looks for the file anew. The first write came before that, so only the second one is a change
  // to report.
  watcher->Owner().SetActive(false);
  watcher->Owner().SetActive(true);
  ASSERT_TRUE(watcher->HasWatcher());
  Write("texts/later.xml", "<b/>");
  EXPECT_GT(FramesUntil([&] { return raised_ > 0; }, 10), 0);
}

TEST_F(AssetWatcherTest, RetargetingReportsTheNewTargetAtOnce) {
  Write("texts/english.xml", "<a/>");
  Write("texts/norwegian.xml", "<n/>");
  AssetWatcher* watcher = MakeWatcher("texts/english.xml");
  watcher->SetStreamingAssetsFolderRelativeAssetPath("texts/norwegian.xml");
  // A watcher is already running, so this takes the retarget branch and raises the event directly,
  // which is why the count is 1 and the queue stays empty.
  watcher->Initialize();
  EXPECT_EQ(raised_, 1);  // no frame needed, no file change
  EXPECT_TRUE(log.Contains("Retargeting FileWatcher"));
  EXPECT_TRUE(
      log.Contains("New file target norwegian.xml\n" + StreamingFile("texts/norwegian.xml")));
  EXPECT_EQ(Core::Utilities::Execute::MainThreadQueueCount(), 0u);

  Write("texts/english.xml", "<b/>");  // the old target is no longer watched
  FramesUntil([] { return false; }, 3);
  EXPECT_EQ(raised_, 1);
  Write("texts/norwegian.xml", "<m/>");
  // The retarget already counted as 1, so only a second event proves that the new file is watched.
  EXPECT_GT(FramesUntil([&] { return raised_ > 1; }, 10), 0);
}

TEST_F(AssetWatcherTest, DisablingStopsEventsButAPostedOneStillRuns) {
  Write("texts/english.xml", "<a/>");
  AssetWatcher* watcher = MakeWatcher("texts/english.xml");
  engine::FileSystemEventArgs change;
  change.changeType = engine::WatcherChangeTypes::Changed;
  change.name = "english.xml";
  change.fullPath = StreamingFile("texts/english.xml");
  // Calling the entry directly leaves a step in the queue for certain, which a real write could
  // not promise at this point.
  watcher->OnFileChanged(change);  // as the watcher thread would, just before the disable
  watcher->Owner().SetActive(false);
  EXPECT_FALSE(watcher->HasWatcher());
  EXPECT_TRUE(log.Contains("Disposing FileWatcher"));

  engine::Engine::Step(1.0f / 60.0f);
  // Disabling drops the watcher but not the component, so the queued step still finds its owner
  // and raises the event.
  EXPECT_EQ(raised_, 1);
  Write("texts/english.xml", "<b/>");
  FramesUntil([] { return false; }, 5);
  EXPECT_EQ(raised_, 1);
}

TEST_F(AssetWatcherTest, ChangesBeforeAFrameAreRaisedOncePerChangeWithTheLatest) {
  Write("texts/english.xml", "<a/>");
  AssetWatcher* watcher = MakeWatcher("texts/english.xml");
  // The owner was recorded when the watcher started and stays set after the disable, so steps
  // posted below can still report.
  watcher->Owner().SetActive(false);  // no real watcher: only the events below
  engine::FileSystemEventArgs change;
  change.changeType = engine::WatcherChangeTypes::Changed;
  change.name = "english.xml";
  change.fullPath = "/first";
  std::thread watcherThread([&] {
    watcher->OnFileChanged(change);
    change.fullPath = "/second";
    watcher->OnFileChanged(change);
    // Deleted is not an accepted kind, so it adds no raise: the three calls leave 2 pending, with
    // "/second" as the latest path.
    engine::FileSystemEventArgs deleted = change;
    deleted.changeType = engine::WatcherChangeTypes::Deleted;
    watcher->OnFileChanged(deleted);
  });
  // Once the thread has ended the three events are recorded, and no frame has run yet, so the
  // count is still 0.
  watcherThread.join();
  EXPECT_EQ(raised_, 0);
  engine::Engine::Step(1.0f / 60.0f);
  EXPECT_EQ(raised_, 2);
  EXPECT_EQ(offMainThread_, 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "Change detected in file english.xml\n/second"),
            2);
  EXPECT_FALSE(log.Contains("/first"));
}

TEST_F(AssetWatcherTest, DestroyedWatcherIgnoresAPostedStep) {
  Write("texts/english.xml", "<a/>");
  AssetWatcher* watcher = MakeWatcher("texts/english.xml");
  engine::FileSystemEventArgs change;
  change.changeType = engine::WatcherChangeTypes::Changed;
  watcher->OnFileChanged(change);
  // The queued step keeps the shared state alive, but its reference to the owner no longer
  // resolves, so it returns before raising anything.
  engine::Engine::DestroyImmediate(&watcher->Owner());
  engine::Engine::Step(1.0f / 60.0f);
  EXPECT_EQ(raised_, 0);
}

// Only strings are handled here, so neither the engine fixture nor real files are needed.
TEST(AssetWatcherPathTest, EditorPathInsideStreamingAssetsGivesTheRelativePath) {
  AssetWatcher watcher;
  watcher.SetEditorAssetPath("Assets/StreamingAssets/config/settings.xml");
  EXPECT_TRUE(watcher.IsAssetStreamedAsset());
  EXPECT_EQ(watcher.StreamingAssetsFolderRelativeAssetPath(), "config/settings.xml");
  // A path outside the folder clears the flag but keeps the relative path found before.
  watcher.SetEditorAssetPath("Assets/Resources/settings.xml");
  EXPECT_FALSE(watcher.IsAssetStreamedAsset());
  EXPECT_EQ(watcher.StreamingAssetsFolderRelativeAssetPath(), "config/settings.xml");
}

}  // namespace
