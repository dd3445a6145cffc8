/*
 * Exercises typed loading end to end against real files in a temporary content root. The fixture
 * swaps that root in for each test and puts the old one back afterwards, while the Marker loader
 * is registered once for the whole run. The tests cover sharing through the cache, the log line
 * for each kind of failure, and the release of assets nobody holds.
 */
#include "engine/resources/assets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/resources/resources.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/formats_test_files.h"

namespace engine {
namespace {

// A small asset kind of the tests: a name and a number.
struct Marker {
  std::string name;
  int number = 0;
};
// Deliberately never registered, so that loading it reaches the branch for unknown kinds.
struct OtherKind {};

const bool kRegistered = [] {
  Assets::RegisterKind<Marker>("Marker", [](const nlohmann::json& body, const std::string& name) {
    auto marker = std::make_shared<Marker>();
    marker->name = name;
    // A missing field or a string such as "three" throws a JSON exception here, which the asset
    // reader catches and logs.
    marker->number = body.at("number").get<int>();
    return marker;
  });
  return true;
}();

class AssetsTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    previous_ = Resources::ContentRoot();
    Resources::SetContentRoot(dir_.path());
  }
  void TearDown() override {
    Resources::SetContentRoot(previous_);
    EngineTest::TearDown();
  }
  void Write(const std::string& resource, const std::string& body) {
    testsupport::WriteTestFile(dir_.path(), "resources/" + resource + ".json", body);
  }

  testsupport::TempDir dir_;
  std::filesystem::path previous_;
};

TEST_F(AssetsTest, AnAssetIsReadOnceAndSharedUnderItsName) {
  Write("Markers/Red", R"({"kind": "Marker", "number": 3})");
  auto first = Assets::Load<Marker>("Markers/Red");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name, "Red");
  EXPECT_EQ(first->number, 3);
  // The file now says 4, but the cached object must come back, so the change goes unseen.
  Write("Markers/Red", R"({"kind": "Marker", "number": 4})");
  EXPECT_EQ(Assets::Load<Marker>("Markers/Red"), first);
}

TEST_F(AssetsTest, UnusableResourcesAreNamedInTheLogAndGiveNone) {
  struct Case {
    const char* name;
    const char* body;  // null: no file
    const char* logged;
  };
  const Case cases[] = {
      {"missing", nullptr, "no resource 'Bad'"},
      {"malformed", "{ not json", "'Bad' is no JSON object"},
      {"an array", "[1, 2]", "'Bad' is no JSON object"},
      {"another kind", R"({"kind": "Sound"})", "'Bad' is no Marker"},
      {"wrong field type", R"({"kind": "Marker", "number": "three"})", "'Bad' could not be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row reuses the path 'Bad', so the previous row's file has to go. That works because
    // failed loads are not cached.
    std::filesystem::remove_all(dir_.path() / "resources");
    if (c.body) Write("Bad", c.body);
    // Two rows expect the same message, so a line left from the row before could hide a missing
    // one.
    log.Clear();
    EXPECT_EQ(Assets::Load<Marker>("Bad"), nullptr);
    EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
  }
  // The last row's file still exists, but the lookup of the kind fails before anything is read.
  EXPECT_EQ(Assets::Load<OtherKind>("Bad"), nullptr);
  EXPECT_TRUE(log.Contains("no asset kind is registered"));
}

TEST_F(AssetsTest, AllOfAKindInAFolderSkipOthersAndUnusedOnesAreReleased) {
  Write("Set/A", R"({"kind": "Marker", "number": 1})");
  Write("Set/Sub/B", R"({"kind": "Marker", "number": 2})");
  Write("Set/Sound", R"({"kind": "Sound"})");
  Write("Set/Broken", "{");
  auto all = Assets::LoadAll<Marker>("Set");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->name, "A");
  EXPECT_EQ(all[1]->name, "B");
  EXPECT_TRUE(log.Contains("'Set/Broken' is no JSON object"));
  EXPECT_FALSE(log.Contains("Sound"));
  std::shared_ptr<Marker> kept = all[0];
  // Now only the cache holds B, while A is still held through `kept`; the release below therefore
  // counts 1.
  all.clear();
  EXPECT_EQ(Assets::UnloadUnusedAssetsCalls(), 0);
  EXPECT_EQ(Assets::UnloadUnusedAssets(), 1);
  EXPECT_EQ(Assets::LoadedCount(), 1);
  EXPECT_EQ(Assets::UnloadUnusedAssetsCalls(), 1);
  // A reload from disk would give a different pointer, so equality shows that A never left the
  // cache.
  EXPECT_EQ(Assets::Load<Marker>("Set/A"), kept);
}

}  // namespace
}  // namespace engine
