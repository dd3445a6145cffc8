/*
 * Tests scene loading, scene files, build lists and hierarchy walks through the engine's own
 * calls. The fixture points Scenes at a temporary directory and registers builders for three
 * scenes, each with one root that carries a Marker. Tests of files write JSON into that directory
 * and load it by scene name. Marker has the fields that the JSON sets, and bad input is judged by
 * the captured log and by the objects that exist afterwards.
 */
#include "engine/core/scene.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/engine.h"
#include "engine/core/scene_file.h"
#include "engine/core/type_registry.h"
#include "tests/support/engine_fixture.h"

namespace {

std::vector<std::string> events;

class Marker : public engine::Component {
 public:
  float speed = 0;
  std::string label;
  engine::SceneObject* target = nullptr;
  void Awake() override { events.push_back("Awake:" + Owner().Name()); }
  void OnDestroy() override { events.push_back("Destroy:" + Owner().Name()); }
};

// Registers Marker during static initialisation, so the tests can name it in scene files. "target"
// has a setter of its own because its JSON is a path to resolve; it runs while fields are applied,
// when ResolveRef knows the scene being built.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<Marker>("Tests.Scenes.Marker")
      .Field("speed", &Marker::speed)
      .Field("label", &Marker::label)
      .Field("target", [](Marker& m, const nlohmann::json& j) {
        m.target = engine::SceneFile::ResolveRef(j);
      });
  return true;
}();

class SceneTest : public testsupport::EngineTest {
 protected:
  // The order of the build list gives the indices used below: Login is 0, Menu 1 and Game 2.
  void SetUp() override {
    EngineTest::SetUp();
    events.clear();
    engine::Scenes::SetSceneDirectory(dir.path().string());
    engine::Scenes::SetBuildList({"Login", "Menu", "Game"});
    for (const char* name : {"Login", "Menu", "Game"}) {
      // The name is captured by value because the builder runs later, when the loop variable is
      // gone.
      engine::Scenes::RegisterBuilder(name, [name](engine::Scene& scene) {
        engine::SceneObject::Create(std::string(name) + "Root", &scene)->AddComponent<Marker>();
      });
    }
  }
  testsupport::TempDir dir;
};

// Keeper is created in Login and then taken out of it, so a single load of Menu removes LoginRoot
// but not Keeper. An additive load of Game then leaves Menu loaded and active.
TEST_F(SceneTest, SingleLoadReplacesScenesButKeepsSurvivors) {
  ASSERT_TRUE(engine::Scenes::LoadScene("Login"));
  auto* keeper = engine::SceneObject::Create("Keeper");
  keeper->AddComponent<Marker>();
  engine::DontDestroyOnLoad(*keeper);
  std::vector<std::string> loaded, unloaded;
  engine::Scenes::sceneLoaded.Add([&](engine::Scene& s, engine::LoadSceneMode m) {
    loaded.push_back(s.name() + "/" + engine::LoadSceneModeName(m));
  });
  engine::Scenes::sceneUnloaded.Add([&](engine::Scene& s) { unloaded.push_back(s.name()); });

  ASSERT_TRUE(engine::Scenes::LoadScene(1));
  EXPECT_EQ(engine::Scenes::GetActiveScene()->name(), "Menu");
  EXPECT_EQ(engine::Scenes::GetActiveScene()->buildIndex(), 1);
  // Keeper's persistent scene is not counted; Menu is the one scene here.
  EXPECT_EQ(engine::Scenes::sceneCount(), 1);
  EXPECT_NE(engine::Scenes::Find("Keeper"), nullptr);
  EXPECT_EQ(engine::Scenes::Find("LoginRoot"), nullptr);
  EXPECT_EQ(loaded, (std::vector<std::string>{"Menu/Single"}));
  EXPECT_EQ(unloaded, (std::vector<std::string>{"Login"}));

  ASSERT_TRUE(engine::Scenes::LoadScene("Game", engine::LoadSceneMode::Additive));
  EXPECT_EQ(engine::Scenes::sceneCount(), 2);
  EXPECT_EQ(engine::Scenes::GetActiveScene()->name(), "Menu")
      << "additive loads keep the active scene";
  EXPECT_NE(engine::Scenes::Find("GameRoot"), nullptr);
  EXPECT_NE(engine::Scenes::Find("MenuRoot"), nullptr);
  EXPECT_TRUE(engine::Scenes::UnloadScene("Game"));
  EXPECT_EQ(engine::Scenes::Find("GameRoot"), nullptr);
}

// A load asked for from Update is carried out by the end of the same Step. The loader lives in the
// Login scene, so the single load destroys it too.
TEST_F(SceneTest, LoadInsideFrameHappensAtFrameEnd) {
  engine::Scenes::LoadScene("Login");
  struct Loader : engine::Component {
    bool seenBefore = true;
    void Update() override {
      engine::Scenes::LoadScene("Menu");
      seenBefore = engine::Scenes::Find("MenuRoot") != nullptr;
    }
  };
  auto* loader = engine::SceneObject::Create("Loader")->AddComponent<Loader>();
  // The Ref can still be tested after the component is destroyed, when the plain pointer would
  // dangle.
  engine::Ref<Loader> ref(loader);
  engine::Engine::Step(0.1f);
  EXPECT_FALSE(ref) << "the single load replaced the scene holding the loader";
  EXPECT_NE(engine::Scenes::Find("MenuRoot"), nullptr);
}

// Loading is spread over four frames. Before each step the operation must be unfinished and the
// old scene still there; the fourth step finishes the load and brings in the new scene.
TEST_F(SceneTest, AsyncLoadReportsProgressAndCompletes) {
  engine::Scenes::LoadScene("Login");
  engine::Scenes::SetAsyncLoadFrames(4);
  auto op = engine::Scenes::LoadSceneAsync("Menu");
  ASSERT_TRUE(op);
  bool completed = false;
  op->completed.Add([&](engine::AsyncOperation& o) { completed = o.isDone(); });
  std::vector<float> progress;
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(engine::Scenes::Find("LoginRoot"), nullptr);
    engine::Engine::Step(0.1f);
    progress.push_back(op->progress());
  }
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(completed);
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  // Loading fills progress up to 0.9 and activation does the rest, so the first of four frames
  // gives 0.9 / 4 = 0.225.
  EXPECT_FLOAT_EQ(progress.front(), 0.225f);
  EXPECT_NE(engine::Scenes::Find("MenuRoot"), nullptr);
}

// Without permission progress stays at 0.9 even after ten frames, more than the load needs. One
// frame after permission is given the operation is done.
TEST_F(SceneTest, AsyncLoadWaitsForActivationPermission) {
  auto op = engine::Scenes::LoadSceneAsync("Menu");
  op->allowSceneActivation = false;
  Frames(10);
  EXPECT_FALSE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  op->allowSceneActivation = true;
  Frames(1);
  EXPECT_TRUE(op->isDone());
}

// The direct and the asynchronous load each log "Nowhere" once, which makes two. Index 7 lies past
// the three scenes of the list and is refused as well, but its name is not known.
TEST_F(SceneTest, UnknownScenesAreRefusedWithALogLine) {
  EXPECT_FALSE(engine::Scenes::LoadScene("Nowhere"));
  EXPECT_FALSE(engine::Scenes::LoadScene(7));
  EXPECT_EQ(engine::Scenes::LoadSceneAsync("Nowhere"), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Nowhere"), 2);
}

// Takes one file through the whole build. Dock's Marker refers to Crane, a child created after
// that Marker, so the reference works only because fields wait for the full tree. The type is
// written both as "Marker" and by its full name, and both must be found.
TEST_F(SceneTest, SceneFileBuildsHierarchyComponentsAndReferences) {
  std::ofstream(dir.File("Harbour.json")) << R"({
    "objects": [
      {"name": "Dock", "position": [1, 2, 3],
       "components": [{"type": "Marker", "fields": {"speed": 2.5, "label": "pier", "target": {"ref": "Dock/Crane"}}}],
       "children": [{"name": "Crane", "active": false, "components": [{"type": "Tests.Scenes.Marker"}]}]},
      {"name": "Keeper", "persistent": true, "components": [{"type": "Marker"}]}
    ]})";
  ASSERT_TRUE(engine::Scenes::LoadScene("Harbour"));
  auto* dock = engine::Scenes::Find("Dock");
  ASSERT_NE(dock, nullptr);
  auto* marker = dock->GetComponent<Marker>();
  ASSERT_NE(marker, nullptr);
  EXPECT_FLOAT_EQ(marker->speed, 2.5f);
  EXPECT_EQ(marker->label, "pier");
  ASSERT_NE(marker->target, nullptr);
  EXPECT_EQ(marker->target->Name(), "Crane");
  // Crane is inactive, so its Marker exists but has not woken.
  EXPECT_FALSE(marker->target->GetComponent<Marker>()->HasWoken());
  // The three Markers sit on Dock, Crane and Keeper. The search leaves out the one on inactive
  // Crane unless asked for it.
  EXPECT_EQ(engine::Scenes::FindObjectsOfType<Marker>().size(), 2u);
  EXPECT_EQ(engine::Scenes::FindObjectsOfType<Marker>(true).size(), 3u);
  EXPECT_EQ(engine::Scenes::Find("Keeper")->GetScene(), &engine::Scenes::PersistentScene());
  EXPECT_TRUE(engine::Scenes::Find("Keeper")->GetComponent<Marker>()->HasWoken());
  EXPECT_TRUE(engine::ApproximatelyEqual(dock->GetTransform().position(), {1, 2, 3}));
}

// A scene loaded beside another links to that one's objects as to its own: an inactive object
// (a hidden panel's view) is found too.
TEST_F(SceneTest, AReferenceReachesAnInactiveObjectOfAnotherLoadedScene) {
  std::ofstream(dir.File("Hub.json")) << R"({"objects": [{"name": "Canvas", "children": [
      {"name": "Panel", "active": false, "children": [{"name": "Label"}]}]}]})";
  std::ofstream(dir.File("Driver.json")) << R"({"objects": [{"name": "Script",
      "components": [{"type": "Marker", "fields": {"target": {"ref": "Canvas/Panel/Label"}}}]}]})";
  ASSERT_TRUE(engine::Scenes::LoadScene("Hub"));
  // The additive load keeps Hub in place. Canvas is not in the scene being built, so ResolveRef
  // must go on to the other loaded scenes to find it.
  ASSERT_TRUE(engine::Scenes::LoadScene("Driver", engine::LoadSceneMode::Additive));
  auto* script = engine::Scenes::Find("Script");
  ASSERT_NE(script, nullptr);
  engine::SceneObject* target = script->GetComponent<Marker>()->target;
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->Name(), "Label");
  EXPECT_EQ(target->Parent()->Name(), "Panel");
}

// Text that is not JSON makes the load fail. Bad parts within a valid scene cost only log lines: A
// is built without the unknown component, without the entry that has no type, and at its default
// position.
TEST_F(SceneTest, MalformedSceneFilesAreReportedNotFatal) {
  std::ofstream(dir.File("Broken.json")) << "{ not json";
  std::ofstream(dir.File("Odd.json"))
      << R"({"objects": [{"name": "A", "components": [{"type": "NoSuchType"}, {"nope": 1}],
                                             "position": "here"}]})";
  EXPECT_FALSE(engine::Scenes::LoadScene("Broken"));
  EXPECT_TRUE(log.Contains("Broken.json"));
  EXPECT_TRUE(engine::Scenes::LoadScene("Odd"));
  EXPECT_TRUE(log.Contains("unknown component type 'NoSuchType'"));
  EXPECT_TRUE(log.Contains("malformed position"));
  EXPECT_NE(engine::Scenes::Find("A"), nullptr);
}

// Alpha has no scene file, yet it counts as an entry of the list. Index 1 is Beta, which has no
// registered builder and so comes from its JSON file.
TEST_F(SceneTest, BuildListFromJson) {
  std::ofstream(dir.File("build.json"))
      << R"({"scenes": ["Alpha", "Beta"], "sceneDirectory": "."})";
  std::ofstream(dir.File("Beta.json")) << R"({"objects": [{"name": "B"}]})";
  ASSERT_TRUE(engine::Scenes::LoadBuildList(dir.File("build.json")));
  EXPECT_EQ(engine::Scenes::sceneCountInBuildSettings(), 2);
  EXPECT_TRUE(engine::Scenes::LoadScene(1));
  EXPECT_EQ(engine::Scenes::GetActiveScene()->name(), "Beta");
}

// `levels` objects, each the only child of the one before, the innermost named "Deepest".
std::string NestedObjects(int levels) {
  std::string text;
  // Writes one wrapper for each outer level: for 3 levels there are two around "Deepest", and the
  // second loop closes those two.
  for (int i = 1; i < levels; ++i) text += R"({"name": "L", "children": [)";
  text += R"({"name": "Deepest"})";
  for (int i = 1; i < levels; ++i) text += "]}";
  return text;
}

// Values of the wrong kind, numbers beyond their type and nesting without end: each is a log
// line naming the file, never an exception or a stack overflow, and what the scene could use
// is still built.
TEST_F(SceneTest, BadValuesInSceneFilesAreLoggedWithTheFileName) {
  struct Case {
    const char* label;
    std::string objects;
    const char* logged;  // a fragment of the line; the file name is always in it
    const char* built;   // an object that must exist afterwards, or null when the file is refused
  };
  // 300 lists inside each other, all in one field value. The nesting bound holds for the whole
  // text, so this refuses the file just as 200 nested objects do.
  const std::string deepValue = std::string(300, '[') + std::string(300, ']');
  // Some values are valid JSON but too large for their target: 10000000000 is above the int limit
  // of 2147483647, and 1e39 is above the largest float, about 3.4e38. They must be reported as
  // malformed, not cut down to fit.
  const std::vector<Case> cases = {
      {"NameNotText", R"([{"name": 5}])", "name is not a text", "New Object"},
      {"PersistentNotBool", R"([{"name": "P", "persistent": "yes"}])", "\"persistent\" of 'P'",
       "P"},
      {"AddNotBool",
       R"([{"name": "A", "components": [{"type": "Tests.Scenes.Marker", "add": 1}]}])",
       "\"add\" of component", "A"},
      {"LayerBeyondInt", R"([{"name": "A", "layer": 10000000000}])", "malformed layer", "A"},
      {"PositionBeyondFloat", R"([{"name": "A", "position": [1e39, 0, 0]}])", "malformed position",
       "A"},
      {"FieldOfWrongKind",
       R"([{"name": "A", "components": [{"type": "Tests.Scenes.Marker", "fields": {"speed": "x"}}]}])",
       "bad value", "A"},
      {"DeepChildren", "[" + NestedObjects(200) + "]", "nested deeper than", nullptr},
      {"DeepFieldValue",
       R"([{"name": "A", "components": [{"type": "Tests.Scenes.Marker", "fields": {"label": )" +
           deepValue + "}}]}]",
       "nested deeper than", nullptr},
  };
  for (const Case& c : cases) {
    const std::string name = std::string("Bad") + c.label;
    std::ofstream(dir.File(name + ".json")) << R"({"objects": )" + c.objects + "}";
    // Cleared for each case, so the counts below belong to a single load.
    log.Clear();
    engine::Scenes::LoadScene(name);
    // Exactly one line may hold the fragment and exactly one the file name, so a fault that is
    // reported twice fails as well.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, c.logged), 1) << c.label;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, name + ".json"), 1) << c.label;
    // A refused file builds nothing, so there is no object to look for.
    if (c.built == nullptr) continue;
    engine::SceneObject* built = engine::Scenes::Find(c.built);
    ASSERT_NE(built, nullptr) << c.label;
    // A "persistent" that is not a boolean counts as false: the object stays in its scene.
    EXPECT_EQ(built->GetScene()->name(), name) << c.label;
  }
}

TEST_F(SceneTest, AHierarchyWithinTheDepthBoundIsBuilt) {
  // Each outer object costs two levels of JSON, its braces and its "children" list. 120 objects
  // make 2 * 119 + 1 = 239 levels, and the document around them adds 2, which gives 241.
  std::ofstream(dir.File("Deep.json")) << R"({"objects": [)" + NestedObjects(120) + "]}";
  ASSERT_TRUE(engine::Scenes::LoadScene("Deep"));
  engine::SceneObject* deepest = engine::Scenes::Find("Deepest");
  ASSERT_NE(deepest, nullptr);
  // Depth counts the parents above an object, so the innermost of 120 has 119.
  EXPECT_EQ(deepest->Depth(), 119);
}

// The four texts have a directory of the wrong kind, a "scenes" that is not a list, a list at the
// top level and JSON that breaks off. The first one has a usable "scenes", so it would show a
// loader that stores the names before it has checked the rest.
TEST_F(SceneTest, ABuildListThatCannotBeUsedKeepsTheOneInUse) {
  for (const char* text : {R"({"scenes": ["X"], "sceneDirectory": 5})", R"({"scenes": "X"})",
                           R"([["X"]])", "{\"scenes\": ["}) {
    std::ofstream(dir.File("build.json")) << text;
    log.Clear();
    EXPECT_FALSE(engine::Scenes::LoadBuildList(dir.File("build.json"))) << text;
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "build.json"), 1) << text;
    EXPECT_EQ(engine::Scenes::BuildList(), (std::vector<std::string>{"Login", "Menu", "Game"}));
  }
}

// The full and the short name must lead to the same TypeInfo object, not just to equal ones.
TEST_F(SceneTest, TypeRegistryAnswersNamesAndReadableTypes) {
  const engine::TypeInfo* info = engine::TypeRegistry::FindByName("Tests.Scenes.Marker");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->name, "Marker");
  EXPECT_EQ(engine::TypeRegistry::FindByName("Marker"), info);
  Marker m;
  EXPECT_EQ(engine::ShortTypeName(m), "Marker");
  struct Table {
    const char* in;
    const char* out;
  };
  // Names are translated inside angle brackets too, at any depth shown here, and a name with no
  // other form, such as Vector3, comes back unchanged.
  for (auto [in, out] : {Table{"Int32", "int"}, Table{"Single", "float"}, Table{"Boolean", "bool"},
                         Table{"Int64", "long"}, Table{"List<Int32>", "List<int>"},
                         Table{"Dictionary<String,List<Int32>>", "Dictionary<string,List<int>>"},
                         Table{"Vector3", "Vector3"}}) {
    EXPECT_EQ(engine::TypeRegistry::ReadableTypeName(in), out) << in;
  }
}

}  // namespace

// The walk that may stop: hierarchy order across scenes, inactive objects left out unless asked,
// and nothing visited after the first refusal - so a lookup finds the first match in that order.
TEST_F(SceneTest, AWalkThatStopsVisitsInHierarchyOrderUpToItsFirstRefusal) {
  engine::Scenes::LoadScene("Login");
  engine::Scenes::LoadScene("Menu", engine::LoadSceneMode::Additive);
  engine::SceneObject* login = engine::Scenes::Find("LoginRoot");
  ASSERT_NE(login, nullptr);
  // Hidden is created before Shown, which fixes their order as children. Both hang under
  // LoginRoot, so a depth-first walk meets them before it reaches MenuRoot in the next scene.
  engine::SceneObject* hidden = engine::SceneObject::CreateChild("Hidden", *login);
  hidden->AddComponent<Marker>()->label = "hidden";
  hidden->SetActive(false);
  engine::SceneObject::CreateChild("Shown", *login)->AddComponent<Marker>()->label = "shown";

  struct Case {
    bool includeInactive;
    std::string stopAt;
    std::vector<std::string> visited;
  };
  // No object has an empty name, so an empty stopAt lets the walk run to its end.
  const Case cases[] = {
      {false, "", {"LoginRoot", "Shown", "MenuRoot"}},
      {true, "", {"LoginRoot", "Hidden", "Shown", "MenuRoot"}},
      {true, "Hidden", {"LoginRoot", "Hidden"}},
      {false, "Shown", {"LoginRoot", "Shown"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> visited;
    engine::Scenes::ForEachObjectWhile(
        [&](engine::SceneObject& o) {
          // Recorded before the answer is given, so the object that stops the walk is the last one
          // in the list.
          visited.push_back(o.Name());
          return o.Name() != c.stopAt;
        },
        c.includeInactive);
    EXPECT_EQ(visited, c.visited) << "stop at '" << c.stopAt << "'";
  }
  // The first marker in hierarchy order: the root's own, then the hidden child's when asked.
  EXPECT_EQ(engine::Scenes::FindObjectOfType<Marker>()->Owner().Name(), "LoginRoot");
  // The empty labels belong to the Markers that the builders put on LoginRoot and MenuRoot. They
  // stand first and last because the children of LoginRoot come between them.
  std::vector<std::string> labels;
  for (Marker* m : engine::Scenes::FindObjectsOfType<Marker>(true)) labels.push_back(m->label);
  EXPECT_EQ(labels, (std::vector<std::string>{"", "hidden", "shown", ""}));
}
