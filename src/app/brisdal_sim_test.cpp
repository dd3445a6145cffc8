/*
 * Checks how the hub is looked up, how its running state notifies, how scene wiring reaches its
 * registered members, and where its language and static accessors lead. Lookup tests count log
 * lines to see which path Instance() took, since the first-call line sits behind the cached
 * reference. The cached hub is static, so each of them needs a cache that no longer holds a live
 * hub from an earlier test, or the counts would be off.
 */
#include "app/brisdal_sim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/console.h"
#include "app/fps_maintainer.h"
#include "app/persistent_call.h"
#include "app/scene_loader.h"
#include "app/settings.h"
#include "dialogs/audio/audio_collection_base.h"
#include "dialogs/audio/audio_manager.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/type_registry.h"
#include "foundation/texts.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/wired_call.h"

namespace Core {
namespace {

using engine::LogLevel;

// Texts is reset on both sides of a test, so a language switched here starts from the default and
// does not leak into later tests.
class BrisdalSimTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Utilities::Texts::Reset();
    Utilities::Texts::SetIsDebugEnabled(false);
  }
  void TearDown() override {
    Utilities::Texts::Reset();
    EngineTest::TearDown();
  }
  // Makes the hub without asking for it, so a test's first Instance() call still has to search.
  static BrisdalSim* MakeHub(const std::string& sceneName,
                             const std::string& objectName = "BrisdalSim") {
    engine::Scene& scene = engine::Scenes::CreateScene(sceneName);
    return engine::SceneObject::Create(objectName, &scene)->AddComponent<BrisdalSim>();
  }
};

TEST_F(BrisdalSimTest, FoundByObjectNameOnFirstUseThenCached) {
  BrisdalSim* hub = MakeHub("Game");
  EXPECT_TRUE(BrisdalSim::Exists());
  EXPECT_EQ(BrisdalSim::Instance(), hub);
  EXPECT_EQ(log.Count(LogLevel::Message, "First call to BrisdalSim instance!"), 1);
  // The second call returns from the cache before the log line, so the count stays at 1.
  EXPECT_EQ(BrisdalSim::Instance(), hub);
  EXPECT_EQ(log.Count(LogLevel::Message, "First call to BrisdalSim instance!"), 1);
}

TEST_F(BrisdalSimTest, MissingHubIsReportedOnEveryCallAndNothingIsCached) {
  engine::Scene& scene = engine::Scenes::CreateScene("Game");
  // A hub on an object of another name is not the scene's hub.
  engine::SceneObject::Create("Hub", &scene)->AddComponent<BrisdalSim>();
  // Two calls give two errors: a failed lookup stores nothing, so each call searches again.
  EXPECT_EQ(BrisdalSim::Instance(), nullptr);
  EXPECT_EQ(BrisdalSim::Instance(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "Could not find BrisdalSim GameObject"), 2);

  // The next call finds a hub that appeared meanwhile.
  BrisdalSim* hub = engine::SceneObject::Create("BrisdalSim", &scene)->AddComponent<BrisdalSim>();
  EXPECT_EQ(BrisdalSim::Instance(), hub);
}

TEST_F(BrisdalSimTest, ObjectWithoutHubComponentIsReportedNotCrashed) {
  engine::Scene& scene = engine::Scenes::CreateScene("Game");
  engine::SceneObject::Create("BrisdalSim", &scene);
  // The object is found by name but GetComponent gives null, which takes the second error branch.
  EXPECT_EQ(BrisdalSim::Instance(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "has no BrisdalSim component"), 1);
}

TEST_F(BrisdalSimTest, InactiveHubObjectIsNotFound) {
  BrisdalSim* hub = MakeHub("Game");
  // The lookup by name skips inactive objects, even though the component is there.
  hub->Owner().SetActive(false);
  EXPECT_EQ(BrisdalSim::Instance(), nullptr);
}

TEST_F(BrisdalSimTest, DestroyedHubIsReplacedByTheNextScenesHub) {
  BrisdalSim* first = MakeHub("First");
  ASSERT_EQ(BrisdalSim::Instance(), first);
  // Destroying the object empties the cached reference, so the next call searches and logs again:
  // two first-call lines in total.
  engine::DestroyImmediate(&first->Owner());
  BrisdalSim* second = MakeHub("Second");
  EXPECT_EQ(BrisdalSim::Instance(), second);
  EXPECT_EQ(log.Count(LogLevel::Message, "First call to BrisdalSim instance!"), 2);
  EXPECT_TRUE(BrisdalSim::Exists());  // never reset
}

// Sets false, true, true, false on a hub that starts stopped. That is two real changes, each
// giving PropertyChanged and then IsRunningChanged; the repeated values return early.
TEST_F(BrisdalSimTest, IsRunningNotifiesOnlyOnChangeInOrder) {
  BrisdalSim* hub = MakeHub("Game");
  std::vector<std::string> calls;
  hub->PropertyChanged()->AddListener(
      [&](engine::Object* sender, const PropertyBindingSystem::PropertyChangedEventArgs& args) {
        EXPECT_EQ(sender, hub);
        calls.push_back("PropertyChanged:" + args.PropertyName());
      });
  hub->AddIsRunningChanged([&](bool running) {
    calls.push_back(std::string("IsRunningChanged:") + (running ? "1" : "0"));
  });

  EXPECT_FALSE(hub->IsRunning());
  hub->SetIsRunning(false);  // unchanged: no line, no notice
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(log.Contains(".IsRunning = "));

  hub->SetIsRunning(true);
  EXPECT_TRUE(hub->IsRunning());
  EXPECT_EQ(calls, (std::vector<std::string>{"PropertyChanged:IsRunning", "IsRunningChanged:1"}));
  EXPECT_TRUE(log.Contains("BrisdalSim.IsRunning = True"));

  hub->SetIsRunning(true);
  // Still the two entries of the one change so far.
  EXPECT_EQ(calls.size(), 2u);
  hub->SetIsRunning(false);
  EXPECT_EQ(calls.back(), "IsRunningChanged:0");
  EXPECT_TRUE(log.Contains("BrisdalSim.IsRunning = False"));
}

TEST_F(BrisdalSimTest, SceneWiringStartsAndStopsTheSimulationThroughItsProperty) {
  BrisdalSim* hub = MakeHub("Game");
  int changes = 0;
  hub->AddIsRunningChanged([&](bool) { ++changes; });
  // Starting from a stopped hub, true, true, false makes two changes, since the second true meets
  // the early return in SetIsRunning.
  for (bool running : {true, true, false}) {
    PersistentCall call =
        testsupport::WiredCall("BrisdalSim", "Core.BrisdalSim", "IsRunning", running);
    // The value to set is part of the wiring, so the argument of the call is left empty.
    call.Invoke(engine::Value());
    EXPECT_EQ(hub->IsRunning(), running);
  }
  EXPECT_EQ(changes, 2) << "an unchanged value notifies nobody";
  // Reads through the registered getter, as bindings do, after the loop has left the hub stopped.
  const engine::PropertyInfo* property =
      engine::TypeRegistry::Find(typeid(BrisdalSim))->FindProperty("IsRunning");
  ASSERT_NE(property, nullptr);
  EXPECT_FALSE(property->getter(hub).ToBool());
}

TEST_F(BrisdalSimTest, TheScenesLoaderIsASceneSettingOfTheHub) {
  BrisdalSim* hub = MakeHub("Game");
  engine::SceneObject* holder = engine::SceneObject::Create("Loader");
  auto* loader = holder->AddComponent<SceneLoader>();
  // The setter is called directly with the JSON form of a reference, so no scene has to be loaded.
  const engine::FieldInfo* field =
      engine::TypeRegistry::Find(typeid(BrisdalSim))->FindField("sceneLoader");
  ASSERT_NE(field, nullptr);
  field->setter(hub, nlohmann::json{{"ref", "Loader"}});
  EXPECT_EQ(hub->SceneLoader().Get(), loader);
  // The loader set above must be cleared here: the setter stores null when the reference resolves
  // to nothing.
  field->setter(hub, nlohmann::json{{"ref", "Nowhere"}});
  EXPECT_EQ(hub->SceneLoader().Get(), nullptr) << "no loader where the reference leads nowhere";
}

TEST_F(BrisdalSimTest, IsRunningLogLineFollowsDebugSwitch) {
  BrisdalSim* hub = MakeHub("Game");
  hub->debug = false;
  int changes = 0;
  hub->AddIsRunningChanged([&](bool) { ++changes; });
  // With debug off the log line goes, but the listener still counts one change.
  hub->SetIsRunning(true);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(log.Contains(".IsRunning = "));
}

TEST_F(BrisdalSimTest, CurrentLanguageSwitchesTextsUnlessEmpty) {
  BrisdalSim* hub = MakeHub("Game");
  Utilities::Texts& texts = Utilities::Texts::Instance();
  // The test needs a different starting language, or the switch below would prove nothing.
  ASSERT_EQ(texts.CurrentLanguage(), "norwegian");
  int switches = 0;
  texts.AddLanguageChanged([&](const std::string&) { ++switches; });

  hub->SetCurrentLanguage("English");
  // The hub keeps the spelling it was given, while Texts reports the language in lower case.
  EXPECT_EQ(hub->CurrentLanguage(), "English");
  EXPECT_EQ(texts.CurrentLanguage(), "english");
  EXPECT_EQ(switches, 1);

  // The hub compares with its own stored spelling and returns before Texts is asked.
  hub->SetCurrentLanguage("English");  // unchanged
  EXPECT_EQ(switches, 1);

  // The hub stores the empty string but does not pass it on, so Texts stays on "english" and the
  // switch count stays at 1.
  hub->SetCurrentLanguage("");
  EXPECT_EQ(hub->CurrentLanguage(), "");
  EXPECT_EQ(texts.CurrentLanguage(), "english");
  EXPECT_EQ(switches, 1);
}

TEST_F(BrisdalSimTest, SettingsForwardsToTheScenesSingleton) {
  BrisdalSim* hub = MakeHub("Game");
  // The component sits on the hub's object, yet Settings() is static and reaches it through the
  // Settings singleton, not through this hub.
  auto* settings = hub->Owner().AddComponent<Settings>();
  EXPECT_EQ(&BrisdalSim::Settings(), settings);
  EXPECT_FALSE(hub->SceneLoader());  // nothing registers a scene loader
}

}  // namespace
}  // namespace Core

namespace {

// Stands outside Core, so the test below spells the namespace out.
class ForwardingTest : public testsupport::EngineTest {};

TEST_F(ForwardingTest, HubForwardsToTheSingletonsAndTheLastStartedClipProvider) {
  EXPECT_EQ(&Core::BrisdalSim::AudioManager(), &Core::AudioManager::Instance());
  EXPECT_EQ(&Core::BrisdalSim::Console(), &Core::ConsoleSystem::Console::Instance());
  EXPECT_EQ(&Core::BrisdalSim::FPSMaintainer(), &Core::FPSMaintainer::Instance());
  Core::IAudioClipProvider& none = Core::BrisdalSim::AudioCollection();
  // With no provider started the reference leads to a fallback that is not an AudioCollectionBase.
  // Casting the pointer gives null, where a reference cast would throw.
  EXPECT_EQ(dynamic_cast<Core::AudioCollectionBase*>(&none), nullptr)
      << "no provider: a do-nothing one";
  auto* provider = engine::SceneObject::Create("Voices")->AddComponent<Core::AudioCollectionBase>();
  // A provider counts once it has started, which takes a frame.
  Frames(1);
  EXPECT_EQ(&Core::BrisdalSim::AudioCollection(), provider);
}

}  // namespace
