/*
 * Drives the bundle cache through real files in the test's data folder, with the fixture's frames
 * moving the loads along. WriteBundle creates or replaces a source file and returns its address,
 * and FramesUntilDone runs frames until a load ends. Changing a file between two loads of one
 * address shows whether the answer came from the cache or from the source.
 */
#include "engine/core/asset_bundle_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/resources/files.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::AssetBundleCache;

class AssetBundleCacheTest : public testsupport::EngineTest {
 protected:
  // The main asset's name marks the file's content: writing the same name again keeps the address
  // but changes what a fresh read returns.
  std::string WriteBundle(const std::string& name, const std::string& mainAsset) {
    const auto path = dataDir / (name + AssetBundleCache::kBundleExtension);
    const std::string text = R"({"name": ")" + name + R"(", "mainAsset": ")" + mainAsset +
                             R"(", "objects": {")" + mainAsset + R"(": {"name": "x"}}})";
    EXPECT_TRUE(engine::Files::WriteAllTextAtomic(path, text));
    return "file://" + path.string();
  }
  // Frames until the load is done; how many it took.
  static int FramesUntilDone(const engine::AssetBundleLoad& load) {
    int frames = 0;
    // The limit of 100 frames keeps a load that never ends from hanging the test run.
    while (!load.isDone() && frames < 100) {
      EXPECT_LT(load.progress(), 1.0f);
      Frames(1);
      ++frames;
    }
    return frames;
  }
};

TEST_F(AssetBundleCacheTest, ALoadTakesItsFramesAndReportsProgressUpToDone) {
  AssetBundleCache::SetLoadFrames(4);
  auto load = AssetBundleCache::LoadFromCacheOrDownload(WriteBundle("corridor", "Hatch"), 1,
                                                        engine::ThreadPriority::Low);
  EXPECT_EQ(load->priority(), engine::ThreadPriority::Low);
  EXPECT_FLOAT_EQ(load->progress(), 0.0f);
  Frames(2);
  // Two of four frames have passed: (4 - 2) / 4 = 0.5. The remaining two are counted below.
  EXPECT_FLOAT_EQ(load->progress(), 0.5f);
  EXPECT_EQ(FramesUntilDone(*load), 2);
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(load->error(), "");
  ASSERT_TRUE(load->assetBundle());
  EXPECT_EQ(load->assetBundle()->mainAssetName(), "Hatch");
}

TEST_F(AssetBundleCacheTest, TheCachedVersionIsReadUntilAnotherVersionIsAsked) {
  const std::string url = WriteBundle("corridor", "Hatch");
  auto first = AssetBundleCache::LoadFromCacheOrDownload(url, 1);
  FramesUntilDone(*first);
  WriteBundle("corridor", "Door");  // the file changes; version 1 stays as cached

  // The file now says Door, so reading Hatch proves that the stored copy was used.
  auto again = AssetBundleCache::LoadFromCacheOrDownload(url, 1);
  FramesUntilDone(*again);
  ASSERT_TRUE(again->assetBundle());
  EXPECT_EQ(again->assetBundle()->mainAssetName(), "Hatch");

  // No copy is stored under version 2, so the source is read again, and keeping the new copy
  // removes version 1.
  auto newer = AssetBundleCache::LoadFromCacheOrDownload(url, 2);
  FramesUntilDone(*newer);
  ASSERT_TRUE(newer->assetBundle());
  EXPECT_EQ(newer->assetBundle()->mainAssetName(), "Door");
  const auto folder = std::filesystem::path(AssetBundleCache::CacheFolder()) / "corridor.bundle";
  EXPECT_TRUE(std::filesystem::exists(folder / "2"));
  EXPECT_FALSE(std::filesystem::exists(folder / "1")) << "one version of a name is kept";
}

TEST_F(AssetBundleCacheTest, FailuresEndTheLoadWithAnErrorAndNoBundle) {
  // An empty injected text means that the row runs without an injected error.
  struct Case {
    const char* name;
    std::string url;
    std::string injected;
    std::string errorFragment;
  };
  const std::string good = WriteBundle("corridor", "Hatch");
  const auto notBundle = dataDir / "notes.bundle";
  ASSERT_TRUE(engine::Files::WriteAllTextAtomic(notBundle, "just text"));
  const Case cases[] = {
      {"a missing file", "file://" + (dataDir / "gone.bundle").string(), "", "gone.bundle"},
      {"not a bundle", "file://" + notBundle.string(), "", "not a bundle"},
      {"not a file address", "http://example.invalid/x.bundle", "", "only local file"},
      {"an injected error", good, "disk on fire", "disk on fire"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for each row, so a row without a text also clears what an earlier row injected.
    AssetBundleCache::InjectError(c.injected.empty() ? std::nullopt
                                                     : std::optional<std::string>(c.injected));
    auto load = AssetBundleCache::LoadFromCacheOrDownload(c.url, 1);
    FramesUntilDone(*load);
    EXPECT_TRUE(load->isDone());
    // Only a fragment is compared, because the full text can hold the temporary path.
    EXPECT_NE(load->error().find(c.errorFragment), std::string::npos) << load->error();
    EXPECT_FALSE(load->assetBundle());
  }
  AssetBundleCache::InjectError(std::nullopt);
  // The same address and version as in the injected row. That row failed before the file was read,
  // so this load starts without a stored copy.
  auto load = AssetBundleCache::LoadFromCacheOrDownload(good, 1);
  FramesUntilDone(*load);
  EXPECT_TRUE(load->assetBundle()) << "an injected error ends when cleared";

  // A name alone is enough for a valid bundle, as the asset sections are optional. The address and
  // version are those of the failed load: had the earlier text been stored, this load would read
  // it and fail again.
  ASSERT_TRUE(engine::Files::WriteAllTextAtomic(notBundle, R"({"name": "notes"})"));
  auto mended = AssetBundleCache::LoadFromCacheOrDownload("file://" + notBundle.string(), 1);
  FramesUntilDone(*mended);
  EXPECT_TRUE(mended->assetBundle()) << "a file that failed to read as a bundle was not cached";
}

}  // namespace
