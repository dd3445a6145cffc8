/*
 * Tests how proxies join and leave the static lists and who is called when an id is fired. Proxies
 * are built by a helper and write their names into a shared vector, with ":wired" added for the
 * listener that stands for one wired in the scene. The lists are static, so each test that
 * registers proxies uses ids of its own.
 */
#include "app/event_proxy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

class EventProxyTest : public testsupport::EngineTest {
 protected:
  // A proxy set up the way a scene file would, before it wakes.
  EventProxy* MakeProxy(const std::string& name, const std::string& id, bool wired) {
    engine::SceneObject* object = engine::SceneObject::Create(name);
    // The object stays inactive until the proxy is set up, because Awake reads the id and counts
    // the wired listeners; waking earlier would register it with neither.
    object->SetActive(false);
    auto* proxy = object->AddComponent<EventProxy>();
    proxy->SetEventId(id);
    if (wired) {
      // One persistent listener is enough to make IsTrigger true and so put the proxy on the
      // trigger list.
      proxy->Event().AddPersistentListener(
          PersistentCall(object, "Record", [this, name](engine::Object&, const engine::Value&) {
            fired.push_back(name + ":wired");
          }));
    }
    proxy->AddEventHandler([this, name] { fired.push_back(name); });
    object->SetActive(true);
    return proxy;
  }
  std::vector<std::string> fired;
};

TEST_F(EventProxyTest, StaticTriggerFiresEveryProxyOfTheIdInJoiningOrder) {
  auto* a = MakeProxy("A", " door ", false);
  MakeProxy("B", "door", true);
  MakeProxy("C", "hatch", false);
  EXPECT_EQ(a->EventId(), "door");
  // A's id was trimmed from " door ", so it shares a list with B, while C under "hatch" stays
  // silent. Within B the wired listener runs before the one added by code.
  a->TriggerStaticEvent("door");
  EXPECT_EQ(fired, (std::vector<std::string>{"A", "B:wired", "B"}));
}

TEST_F(EventProxyTest, TryTriggerAllFiresOnlyProxiesWithWiredListeners) {
  MakeProxy("A", "alarm", false);
  MakeProxy("B", "alarm", true);
  EXPECT_TRUE(EventProxy::TryTriggerAll("alarm"));
  // A has only a listener added by code, so it is on the proxy list but not on the trigger list.
  EXPECT_EQ(fired, (std::vector<std::string>{"B:wired", "B"}));
  EXPECT_FALSE(EventProxy::TryTriggerAll("unknown"));
}

TEST_F(EventProxyTest, BlankIdIsNeverRegisteredAndUnknownIdIsLogged) {
  auto* blank = MakeProxy("Blank", "   ", true);
  EXPECT_EQ(EventProxy::Proxies().count(""), 0u);
  EXPECT_EQ(EventProxy::Triggers().count(""), 0u);
  blank->TriggerStaticEvent("");
  // The two spaces are where the empty id was put into the message.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "No trigger with name  found"), 1);
  EXPECT_TRUE(fired.empty());
}

TEST_F(EventProxyTest, DestroyedProxyLeavesTheLists) {
  auto* a = MakeProxy("A", "valve", true);
  auto* b = MakeProxy("B", "valve", true);
  engine::Destroy(&a->Owner());
  // The step lets the destruction be carried out before the lists are looked at.
  engine::Engine::Step(0.02f);
  b->TriggerStaticEvent("valve");
  EXPECT_EQ(fired, (std::vector<std::string>{"B:wired", "B"}));
  EXPECT_EQ(EventProxy::Proxies()["valve"].size(), 1u);
  EXPECT_EQ(EventProxy::Triggers()["valve"].size(), 1u);
}

TEST_F(EventProxyTest, OneTimeHandlersGoAfterTheFirstTrigger) {
  auto* a = MakeProxy("A", "bell", false);
  int once = 0;
  a->AddOneTimeEventHandler([&] { ++once; });
  a->TriggerEvent();
  a->TriggerEvent();
  EXPECT_EQ(once, 1);
  // The ordinary handler ran both times, so only the one-time handler was dropped.
  EXPECT_EQ(fired.size(), 2u);
}

TEST_F(EventProxyTest, ProxyMadeWhileOthersFireDoesNotDisturbTheWalk) {
  auto* a = MakeProxy("A", "spawn", false);
  a->AddOneTimeEventHandler([this] { MakeProxy("Late", "spawn", false); });
  MakeProxy("B", "spawn", false);
  a->TriggerStaticEvent("spawn");
  // Late joined the list while A fired, but the walk runs over a copy taken before, so Late is
  // listed third and not called.
  EXPECT_EQ(fired, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(EventProxy::Proxies()["spawn"].size(), 3u);
}

}  // namespace
}  // namespace Core
