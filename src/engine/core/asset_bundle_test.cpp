/*
 * Feeds bundles to the loader as JSON text in memory and checks the copies, scenes and log lines
 * that come out. The Badge component shows whether fields were filled in and whether Awake ran on
 * what was built. Each bundle gets a source name such as "crew.bundle", which the failure checks
 * look for in the log. The last two tests take the scene path: open, load by name, unload.
 */
#include "engine/core/asset_bundle.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "tests/support/engine_fixture.h"

namespace {

struct Badge : engine::Component {
  std::string rank;
  bool woke = false;
  void Awake() override { woke = true; }
};
// The initializer runs before main, so the type is registered by the time a test builds it. The
// documents below refer to it by the last part of the name, "Badge".
const bool kRegistered = [] {
  engine::TypeRegistry::Register<Badge>("Tests.Bundles.Badge").Field("rank", &Badge::rank);
  return true;
}();

// The braces select the vector's iterator constructor, since string iterators cannot be read as
// byte values.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class AssetBundleTest : public testsupport::EngineTest {};

TEST_F(AssetBundleTest, MainAssetIsBuiltAsAWokenCopy) {
  auto bundle = engine::AssetBundle::LoadFromMemory(Bytes(R"({
      "name": "crew", "mainAsset": "Crew",
      "objects": {"Crew": {"name": "Crew", "children": [
          {"name": "Bosun", "components": [{"type": "Badge", "fields": {"rank": "bosun"}}]}]}},
      "texts": {"GameDescription": "PlayTimeInSeconds==600"}})"),
                                                    "crew.bundle");
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->name(), "crew");
  // Objects are listed before texts.
  EXPECT_EQ(bundle->GetAllAssetNames(), (std::vector<std::string>{"Crew", "GameDescription"}));
  auto* crew = bundle->InstantiateMainAsset();
  ASSERT_NE(crew, nullptr);
  EXPECT_EQ(crew->Name(), "Crew(Clone)");
  auto* badge = crew->FindChild("Bosun")->GetComponent<Badge>();
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->rank, "bosun");
  EXPECT_TRUE(badge->woke);
  EXPECT_EQ(*bundle->LoadText("GameDescription"), "PlayTimeInSeconds==600");
  auto* second = bundle->InstantiateAsset("Crew");
  EXPECT_NE(second, crew) << "every instantiation is a new copy";
  bundle->Unload();
  // Unloading drops the templates, so there is nothing left to copy.
  EXPECT_EQ(bundle->InstantiateMainAsset(), nullptr);
  EXPECT_NE(engine::Scenes::Find("Crew(Clone)"), nullptr) << "copies outlive the bundle";
}

TEST_F(AssetBundleTest, BadBundlesAreReportedByName) {
  EXPECT_EQ(engine::AssetBundle::LoadFromMemory(Bytes("\x01\x02garbage"), "voice.bundle"), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "voice.bundle"), 1);
  // Unlike the garbage above, this is a valid bundle: a main asset that is not there costs a
  // warning at loading, and the null comes only from instantiating it.
  auto bundle =
      engine::AssetBundle::LoadFromMemory(Bytes(R"({"mainAsset": "Missing"})"), "empty.bundle");
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->InstantiateMainAsset(), nullptr);
  EXPECT_TRUE(log.Contains("does not hold: Missing"));
  EXPECT_EQ(engine::AssetBundle::LoadFromFile("/no/such/file.bundle"), nullptr);
}

// A bundle whose name or main asset is no text is still a bundle; one nested without end is
// refused. Either way a log line names the source, and a bundle loaded before is untouched.
TEST_F(AssetBundleTest, BadValuesAreLoggedWithTheSourceAndCostNothingLoaded) {
  auto good = engine::AssetBundle::LoadFromMemory(
      Bytes(R"({"name": "crew", "mainAsset": "Crew", "objects": {"Crew": {"name": "Crew"}}})"),
      "crew.bundle");
  ASSERT_TRUE(good);
  std::string deepObject = R"({"name": "extra", "objects": {"Deep": )";
  // Each round opens an object and an array, so 200 rounds nest 400 levels. The closing loop
  // balances them, which leaves the depth as the only reason to refuse the text.
  for (int i = 0; i < 200; ++i) deepObject += R"({"name": "L", "children": [)";
  deepObject += "{}";
  for (int i = 0; i < 200; ++i) deepObject += "]}";
  deepObject += "}}";
  struct Case {
    const char* label;
    std::string text;
    bool loads;
    const char* name;  // the bundle's name when it loads
    const char* mainAsset;
  };
  // In the first row the name falls back to the source, in the second the main asset falls back to
  // empty. The third loads without an error, because loading does not look inside an object; its
  // error line comes from instantiating it.
  const std::vector<Case> cases = {
      {"NameNotText", R"({"name": 7, "mainAsset": "A", "objects": {"A": {}}})", true, "bad.bundle",
       "A"},
      {"MainAssetNotText", R"({"name": "b", "mainAsset": ["A"], "objects": {"A": {}}})", true, "b",
       ""},
      {"ObjectNameNotText", R"({"name": "b", "mainAsset": "A", "objects": {"A": {"name": {}}}})",
       true, "b", "A"},
      {"DeepObject", deepObject, false, "", ""},
  };
  for (const Case& c : cases) {
    // Cleared for each row, so the count at the end covers this row's load and instantiation only.
    log.Clear();
    auto bundle = engine::AssetBundle::LoadFromMemory(Bytes(c.text), "bad.bundle");
    ASSERT_EQ(bundle != nullptr, c.loads) << c.label;
    if (bundle) {
      EXPECT_EQ(bundle->name(), c.name) << c.label;
      EXPECT_EQ(bundle->mainAssetName(), c.mainAsset) << c.label;
      // The row whose main asset was no text has nothing to instantiate.
      if (!bundle->mainAssetName().empty()) {
        engine::SceneObject* made = bundle->InstantiateMainAsset();
        ASSERT_NE(made, nullptr) << c.label;
        // None of these objects has a usable name, so the asset key "A" supplies it.
        EXPECT_EQ(made->Name(), "A(Clone)") << c.label;
      }
    }
    // Exactly one line per row: a bad value is neither passed over nor reported twice.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "bad.bundle"), 1) << c.label;
  }
  // The first bundle still answers and builds after all the bad ones.
  EXPECT_EQ(good->name(), "crew");
  EXPECT_NE(good->InstantiateMainAsset(), nullptr);
}

}  // namespace

namespace {

// "Broken" is an object and so passes the loader's check; its missing "objects" member shows only
// when the scene is built.
constexpr const char* kCorridorBundle = R"({
    "name": "corridor",
    "scenes": {"Storeroom": {"objects": [{"name": "Hatch",
        "components": [{"type": "Badge", "fields": {"rank": "watch"}}]}]},
               "Broken": {"no objects": true}}})";

TEST_F(AssetBundleTest, ScenesBecomeLoadableOnlyWhileTheBundleIsOpen) {
  auto bundle = engine::AssetBundle::LoadFromMemory(Bytes(kCorridorBundle), "corridor.bundle");
  ASSERT_TRUE(bundle);
  EXPECT_TRUE(bundle->isStreamedSceneAssetBundle());
  // The names come back in key order, not in the order of the document.
  EXPECT_EQ(bundle->GetAllScenePaths(), (std::vector<std::string>{"Broken", "Storeroom"}));
  EXPECT_FALSE(engine::Scenes::LoadScene("Storeroom")) << "not loadable before it is opened";

  bundle->OpenScenes();
  ASSERT_TRUE(engine::Scenes::LoadScene("Storeroom"));
  engine::Scene* corridor = engine::Scenes::GetActiveScene();
  ASSERT_NE(corridor, nullptr);
  EXPECT_EQ(corridor->name(), "Storeroom");
  auto* badge = engine::Scenes::Find("Hatch")->GetComponent<Badge>();
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->rank, "watch");
  EXPECT_TRUE(badge->woke);

  bundle->Unload();
  EXPECT_FALSE(engine::Scenes::LoadScene("Storeroom")) << "closed with the bundle";
  // Unloading removes the means to load the scene again, not the objects already in it.
  EXPECT_NE(engine::Scenes::Find("Hatch"), nullptr) << "the loaded scene stays";
}

TEST_F(AssetBundleTest, AMalformedBundleSceneIsLoggedByName) {
  auto bundle = engine::AssetBundle::LoadFromMemory(Bytes(kCorridorBundle), "corridor.bundle");
  ASSERT_TRUE(bundle);
  bundle->OpenScenes();
  // The return value is left unchecked; what counts is that the log line names both the bundle and
  // the scene, as "source:scene".
  engine::Scenes::LoadScene("Broken");
  EXPECT_TRUE(log.Contains("corridor.bundle:Broken: a scene must be"));
}

}  // namespace
