/*
 * Checks scene events from both sides: listeners wired in scene-file JSON and listeners added by
 * code. A small component records the calls it receives, so the tests can compare what ran and in
 * which order. Its type and methods must be registered by name before a scene is built, because
 * the JSON refers to them by those names. Other tests use events without a scene to pin down
 * listener identity, one-time listeners, changes during an invocation, destroyed targets and
 * copies.
 */
#include "app/scene_event.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/event_interface_extensions.h"
#include "app/int_event.h"
#include "app/interfaced_event.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

// A component that scene files wire events to, and that owns an event itself.
class Lamp : public engine::Component {
 public:
  // Writes the level into the record, so a test can tell a passed-on argument from a fixed one.
  void Switch(int level) { calls.push_back("Switch(" + std::to_string(level) + ")"); }
  void Toggle() { calls.push_back("Toggle"); }

  IntEvent onLevel;
  std::vector<std::string> calls;
};

void RegisterLamp() {
  // A function-local static is initialized once, so the registration runs a single time although
  // every test's set-up calls this function.
  static const bool registered = [] {
    engine::TypeRegistry::Register<Lamp>("Tests.Events.Lamp")
        .Field("onLevel", [](Lamp& l, const nlohmann::json& j) {
          // Hands the raw JSON to the event, which parses it; the text names the place in any
          // error logged.
          l.onLevel.SetPersistentListeners(j, "Lamp.onLevel");
        });
    // Wired calls carry an untyped value, so the adapter turns it into the int that Switch takes.
    // The one for Toggle ignores it.
    PersistentCall::RegisterMethod<Lamp>(
        "Switch", [](Lamp& l, const engine::Value& v) { l.Switch(v.ToInt32()); });
    PersistentCall::RegisterMethod<Lamp>("Toggle",
                                         [](Lamp& l, const engine::Value&) { l.Toggle(); });
    return true;
  }();
  (void)registered;
}

class SceneEventTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterLamp();
  }
  // Filled by the listeners as they run. One test also uses its address as a listener's target.
  std::vector<std::string> order;
};

TEST_F(SceneEventTest, WiredListenersFromTheSceneFileRunBeforeRuntimeListeners) {
  // Four wired calls. The first has no argument and receives the event's own value, 3; the second
  // has a fixed 9, which wins over it. The last names no component and so addresses the scene
  // object. The target is listed after the object that refers to it, so references must resolve in
  // either order.
  auto doc = nlohmann::json::parse(R"({"objects": [
    {"name": "Switchboard", "components": [{"type": "Tests.Events.Lamp", "fields": {"onLevel": [
      {"target": {"ref": "Lamp"}, "component": "Tests.Events.Lamp", "method": "Switch"},
      {"target": {"ref": "Lamp"}, "component": "Tests.Events.Lamp", "method": "Switch", "argument": 9},
      {"target": {"ref": "Lamp"}, "component": "Tests.Events.Lamp", "method": "Toggle"},
      {"target": {"ref": "Lamp"}, "method": "SetActive", "argument": false}
    ]}}]},
    {"name": "Lamp", "components": [{"type": "Tests.Events.Lamp"}]}]})");
  engine::Scene& scene = engine::Scenes::CreateScene("Wiring");
  ASSERT_TRUE(engine::SceneFile::Build(scene, doc, "wiring.json"));
  auto* board = engine::Scenes::Find("Switchboard")->GetComponent<Lamp>();
  engine::SceneObject* lampObject = engine::Scenes::Find("Lamp");
  auto* lamp = lampObject->GetComponent<Lamp>();

  board->onLevel.AddListener([&](int) { lamp->calls.push_back("runtime"); });
  board->onLevel.Invoke(3);

  EXPECT_EQ(board->onLevel.GetPersistentEventCount(), 4);
  EXPECT_EQ(lamp->calls, (std::vector<std::string>{"Switch(3)", "Switch(9)", "Toggle", "runtime"}));
  // The lamp was switched off by the last wired call, yet the runtime listener after it still ran:
  // an inactive object does not stop the event.
  EXPECT_FALSE(lampObject->activeSelf());
}

TEST_F(SceneEventTest, UnresolvableWiringIsLoggedAndStillCounts) {
  auto doc = nlohmann::json::parse(R"({"objects": [
    {"name": "Board", "components": [{"type": "Tests.Events.Lamp", "fields": {"onLevel": [
      {"target": {"ref": "Nowhere"}, "method": "Switch"},
      {"target": {"ref": "Board"}, "component": "Tests.Events.Lamp", "method": "Explode"}
    ]}}]}]})");
  // Building succeeds although neither call can be resolved: one target does not exist, the other
  // lacks the method. Both are logged, keep their place in the count and do nothing when invoked.
  ASSERT_TRUE(engine::SceneFile::Build(engine::Scenes::CreateScene("Bad"), doc, "bad.json"));
  auto* board = engine::Scenes::Find("Board")->GetComponent<Lamp>();
  EXPECT_EQ(board->onLevel.GetPersistentEventCount(), 2);
  EXPECT_TRUE(log.Contains("was not found"));
  EXPECT_TRUE(log.Contains("offers no member 'Explode'"));
  EXPECT_NO_THROW(board->onLevel.Invoke(1));
}

TEST_F(SceneEventTest, RemoveAllListenersKeepsWiredOnes) {
  auto* lamp = engine::SceneObject::Create("Lamp")->AddComponent<Lamp>();
  SceneEvent<> event;
  // Made directly from target, name and function, with no lookup by name. The cast holds because
  // the target passed is a Lamp.
  event.AddPersistentListener(PersistentCall(
      lamp, "Toggle",
      [](engine::Object& o, const engine::Value&) { static_cast<Lamp&>(o).Toggle(); }));
  int runtime = 0;
  event.AddListener([&] { ++runtime; });
  event.RemoveAllListeners();
  event.Invoke();
  EXPECT_EQ(runtime, 0);
  EXPECT_EQ(lamp->calls, std::vector<std::string>{"Toggle"});
  EXPECT_EQ(event.GetPersistentEventCount(), 1);
}

TEST_F(SceneEventTest, ListenerIdentityIsTargetAndMethod) {
  auto* a = engine::SceneObject::Create("A")->AddComponent<Lamp>();
  auto* b = engine::SceneObject::Create("B")->AddComponent<Lamp>();
  using Action = SceneAction<int>;
  EXPECT_EQ(Action(a, &Lamp::Switch), Action(a, &Lamp::Switch));
  EXPECT_FALSE(Action(a, &Lamp::Switch) == Action(b, &Lamp::Switch));
  EXPECT_EQ(Action(a, "Level", [](int) {}), Action(a, "Level", nullptr));
  Action anonymous([](int) {});
  // The copy takes over the number drawn when the original was made. A new anonymous listener
  // draws the next number and so differs, even with an identical body.
  Action copy = anonymous;
  EXPECT_EQ(anonymous, copy);
  EXPECT_FALSE(anonymous == Action([](int) {}));
  // Both have no target, no method and the number 0, so null listeners are all equal.
  EXPECT_EQ(Action(), Action(nullptr));
}

TEST_F(SceneEventTest, SubscribeRegistersOnceHoweverOften) {
  auto* lamp = engine::SceneObject::Create("Lamp")->AddComponent<Lamp>();
  InterfacedEvent<int> event;
  event.Subscribe({lamp, &Lamp::Switch});
  event.Subscribe({lamp, &Lamp::Switch});
  // Goes through the free-standing helper, which must recognize the listener already there. Three
  // subscriptions lead to one call.
  EventInterfaceExtensions::Subscribe<int>(event, {lamp, &Lamp::Switch});
  event.Invoke(2);
  EXPECT_EQ(lamp->calls, std::vector<std::string>{"Switch(2)"});
}

TEST_F(SceneEventTest, OneTimeListenerRunsOnceAndLeavesOthersUndisturbed) {
  InterfacedEvent<int> event;
  event.AddListener([&](int) { order.push_back("first"); });
  event.AddOneTimeListener(
      SceneAction<int>([&](int v) { order.push_back("once:" + std::to_string(v)); }));
  // A listener without parameters is accepted by an event that passes an int; the value is simply
  // dropped.
  event.AddOneTimeListener(SceneAction<>([&] { order.push_back("once-no-arg"); }));
  event.AddListener([&](int) { order.push_back("last"); });
  // Both one-time listeners remove themselves while this runs. The snapshot keeps the loop
  // undisturbed, so "last" is neither skipped nor called twice.
  event.Invoke(1);
  event.Invoke(2);
  EXPECT_EQ(order,
            (std::vector<std::string>{"first", "once:1", "once-no-arg", "last", "first", "last"}));
  EXPECT_EQ(event.RuntimeListenerCount(), 2);
}

TEST_F(SceneEventTest, ThrowingOneTimeListenerStaysForTheNextInvocation) {
  SceneEvent<> event;
  int attempts = 0;
  // The wrapper removes itself only after the listener returns. Attempt 1 throws and it stays,
  // attempt 2 succeeds and it goes, and the third invocation finds nothing, so the count ends at
  // 2.
  event.AddOneTimeListener([&] {
    if (++attempts == 1) throw std::runtime_error("first attempt fails");
  });
  EXPECT_THROW(event.Invoke(), std::runtime_error);
  event.Invoke();
  event.Invoke();
  EXPECT_EQ(attempts, 2);
}

TEST_F(SceneEventTest, ListenersChangedDuringInvocation) {
  SceneEvent<> event;
  // Given a target and a name so that the first listener can remove it. The target is not an
  // engine object, so no check for destruction applies.
  SceneAction<> second(&order, "second", [&] { order.push_back("second"); });
  event.AddListener([&] {
    order.push_back("first");
    event.RemoveListener(second);                        // not called in this invocation
    event.AddListener([&] { order.push_back("new"); });  // waits for the next one
  });
  event.AddListener(second);
  // The snapshot holds two entries. Removing "second" marks its entry, which is then skipped, and
  // "new" is not in the snapshot, so only "first" runs.
  event.Invoke();
  EXPECT_EQ(order, std::vector<std::string>{"first"});
}

TEST_F(SceneEventTest, ListenerBoundToDestroyedComponentIsSkipped) {
  auto* lamp = engine::SceneObject::Create("Lamp")->AddComponent<Lamp>();
  SceneEvent<int> event;
  event.AddListener({lamp, &Lamp::Switch});
  bool other = false;
  event.AddListener([&](int) { other = true; });
  engine::Destroy(&lamp->Owner());
  // Gives the engine a step to carry out the destruction. The listener shares the object's control
  // block, so it can still read the destroyed flag when the component is gone.
  engine::Engine::Step(0.02f);
  EXPECT_NO_THROW(event.Invoke(1));
  EXPECT_TRUE(other);
}

TEST_F(SceneEventTest, CopyCarriesWiredListenersOnly) {
  auto* lamp = engine::SceneObject::Create("Lamp")->AddComponent<Lamp>();
  SceneEvent<> event;
  event.AddPersistentListener(PersistentCall(
      lamp, "Toggle",
      [](engine::Object& o, const engine::Value&) { static_cast<Lamp&>(o).Toggle(); }));
  int runtime = 0;
  event.AddListener([&] { ++runtime; });
  // The copy gets lists of its own and new entries for the wired calls, which still point at the
  // same lamp. Only the copy is invoked, hence one call.
  SceneEvent<> copy(event);
  copy.Invoke();
  EXPECT_EQ(runtime, 0);
  EXPECT_EQ(lamp->calls.size(), 1u);
  EXPECT_EQ(copy.GetPersistentEventCount(), 1);
}

}  // namespace
}  // namespace Core
