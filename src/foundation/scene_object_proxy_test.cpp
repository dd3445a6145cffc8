/*
 * Checks the proxy through the engine's own callbacks: activating the object triggers waking and
 * enabling, and Frames(1) runs the start and late phases. The fixture supplies one subject and one
 * proxy object, and MakeProxy records the activation events as strings so their order can be
 * compared. Tests needing several proxies, or none of the preset subject, build their own. The
 * cases cover activation modes, events, siblings, the fallback search, the binding flip and
 * placement.
 */
#include "foundation/scene_object_proxy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "tests/support/engine_fixture.h"

namespace Core::Utilities {
namespace {

using Mode = SceneObjectProxy::SceneObjectProxySyncMode;

class SceneObjectProxyTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    subject_ = engine::SceneObject::Create("Subject");
    proxyObject_ = engine::SceneObject::Create("Proxy");
  }

  // A proxy set up before it wakes (its object is inactive while it is configured).
  SceneObjectProxy* MakeProxy(Mode mode, bool opposite = false) {
    // Must come before AddComponent: on an active object the proxy would wake before its subject
    // and mode are set.
    proxyObject_->SetActive(false);
    auto* proxy = proxyObject_->AddComponent<SceneObjectProxy>();
    proxy->subject = subject_;
    proxy->activeStateSyncingMode = mode;
    proxy->syncActiveStateAsOpposite = opposite;
    // Both event kinds write to one list, which lets a test check their relative order.
    proxy->activationEvents.activeStateChanged.AddListener(
        [this](bool active) { events_.push_back(active ? "changed:on" : "changed:off"); });
    proxy->activationEvents.onBecameActive.AddListener([this] { events_.push_back("active"); });
    proxy->activationEvents.onBecameInactive.AddListener([this] { events_.push_back("inactive"); });
    return proxy;
  }

  engine::SceneObject* subject_ = nullptr;
  engine::SceneObject* proxyObject_ = nullptr;
  std::vector<std::string> events_;
};

// Runs one enable and disable cycle per mode and checks the subject after each half. For "on
// enable only" the subject goes on with the proxy and stays on when the proxy goes off, hence
// true, true.
TEST_F(SceneObjectProxyTest, ActiveStateFollowsTheProxyByMode) {
  struct Case {
    const char* name;
    Mode mode;
    bool opposite;
    bool afterEnable, afterDisable;
  };
  const Case cases[] = {
      {"both ways", Mode::OnProxyActiveStateChanged, false, true, false},
      {"both ways, opposite", Mode::OnProxyActiveStateChanged, true, false, true},
      {"on enable only", Mode::OnProxyEnabled, false, true, true},
      {"on disable only", Mode::OnProxyDisabled, false, false, false},
      {"none", Mode::None, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with the subject off, so a result of on must come from the proxy.
    subject_->SetActive(false);
    MakeProxy(c.mode, c.opposite);
    proxyObject_->SetActive(true);
    EXPECT_EQ(subject_->activeSelf(), c.afterEnable);
    proxyObject_->SetActive(false);
    EXPECT_EQ(subject_->activeSelf(), c.afterDisable);
    // Every case adds a proxy to the same object, so the old one must go or its mode would act in
    // the next case too.
    for (auto* proxy : proxyObject_->GetComponents<SceneObjectProxy>()) {
      engine::Engine::DestroyImmediate(proxy);
    }
  }
}

TEST_F(SceneObjectProxyTest, EventsOnlyForARealChange) {
  // Mode None keeps the activation below from touching the subject, so the recorded events come
  // from the direct calls alone.
  SceneObjectProxy* proxy = MakeProxy(Mode::None);
  proxyObject_->SetActive(true);
  proxy->SetSubjectActiveState(true);  // already active
  EXPECT_TRUE(events_.empty());
  proxy->SetSubjectActiveState(false);
  proxy->SetSubjectActiveState(true);
  // Two real changes give four entries, the general event ahead of the specific one each time.
  EXPECT_EQ(events_, (std::vector<std::string>{"changed:off", "inactive", "changed:on", "active"}));
}

TEST_F(SceneObjectProxyTest, SiblingProxiesFollowEachOther) {
  auto* other = engine::SceneObject::Create("OtherSubject");
  proxyObject_->SetActive(false);
  auto* first = proxyObject_->AddComponent<SceneObjectProxy>();
  first->subject = subject_;
  auto* second = proxyObject_->AddComponent<SceneObjectProxy>();
  second->subject = other;
  // Only the second proxy opts in, so it listens to the first. Changes made through the first
  // therefore reach the other subject as well.
  second->syncWithSiblingProxies = true;
  // Both proxies are in place before waking, because the second looks up its siblings in Awake.
  proxyObject_->SetActive(true);

  first->SetSubjectActiveState(false);
  EXPECT_FALSE(subject_->activeSelf());
  EXPECT_FALSE(other->activeSelf());
  first->SetSubjectActiveState(true);
  EXPECT_TRUE(other->activeSelf());

  int visited = 0;
  first->ExecuteOnSiblingProxies([&](SceneObjectProxy&) { ++visited; });
  // The count includes the proxy the call was made on.
  EXPECT_EQ(visited, 2);
}

TEST_F(SceneObjectProxyTest, MissingSubjectWarnsAndFallbackFindsItByName) {
  proxyObject_->SetActive(false);
  auto* proxy = proxyObject_->AddComponent<SceneObjectProxy>();
  // Waking with neither a subject nor a fallback name logs the warning checked next.
  proxyObject_->SetActive(true);
  EXPECT_TRUE(log.Contains("must be assigned in the editor"));
  proxy->SetSubjectActiveState(false);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "No Subject"), 1);

  // Names the object created in SetUp, so the search succeeds.
  proxy->fallbackObjectName = "Subject";
  EXPECT_EQ(proxy->Subject(), subject_);
  EXPECT_TRUE(
      log.Contains("Reference missing, attempting to find object by name using fallback. "
                   "(Subject)"));
  proxy->fallbackObjectName = "Nobody";
  // Drops the subject found above; otherwise Subject() would return it without searching for the
  // new name.
  proxy->SetSubject(nullptr);
  EXPECT_EQ(proxy->Subject(), nullptr);
  EXPECT_EQ(proxy->Subject(), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "(Nobody)"), 2);  // tried again each time
}

// Covers each bind value, with None expected to stay unchanged, and checks the disabling at start
// in the same pass.
TEST_F(SceneObjectProxyTest, StartDisablesAndFlipsTheBinding) {
  struct Case {
    SceneObjectProxy::SyncDirection before, after;
  };
  using D = SceneObjectProxy::SyncDirection;
  const Case cases[] = {{D::None, D::None},
                        {D::SubjectToProxy, D::ProxyToSubject},
                        {D::ProxyToSubject, D::SubjectToProxy}};
  for (const Case& c : cases) {
    auto* object = engine::SceneObject::Create("P");
    object->SetActive(false);
    auto* proxy = object->AddComponent<SceneObjectProxy>();
    proxy->subject = subject_;
    proxy->bind = c.before;
    proxy->flipBindingOnProxyStart = true;
    proxy->disableSubjectOnProxyStart = true;
    // The previous case left the shared subject off, so it is switched on again to make the
    // disabling visible.
    subject_->SetActive(true);
    object->SetActive(true);
    // One frame lets Start run, which performs both the disabling and the flip.
    Frames(1);
    EXPECT_EQ(proxy->bind, c.after);
    EXPECT_FALSE(subject_->activeSelf());
    // Earlier proxies stay alive and share the subject, so their syncing is stopped before the
    // next case runs frames.
    proxy->bind = SceneObjectProxy::SyncDirection::None;
  }
}

// Follows placement through three settings: an axis mask, a turned offset and the reverse
// direction.
TEST_F(SceneObjectProxyTest, TransformSyncWithAxisMaskAndOffset) {
  SceneObjectProxy* proxy = MakeProxy(Mode::None);
  proxy->bind = SceneObjectProxy::SyncDirection::SubjectToProxy;
  // With this mask, {3, 4, 5} reaches the subject as {3, 0, 5}.
  proxy->syncAxis = {1, 0, 1};
  proxyObject_->SetActive(true);
  proxyObject_->GetTransform().SetPosition({3, 4, 5});
  proxyObject_->GetTransform().SetEulerAngles({0, 90, 0});
  // A start value unlike any expected result, so an axis left untouched would fail the checks.
  subject_->GetTransform().SetPosition({9, 9, 9});
  Frames(1);
  const engine::Vector3 p = subject_->GetTransform().position();
  EXPECT_NEAR(p.x, 3, 1e-4f);
  EXPECT_NEAR(p.y, 0, 1e-4f);  // a masked axis is zeroed, not kept
  EXPECT_NEAR(p.z, 5, 1e-4f);
  EXPECT_NEAR(subject_->GetTransform().eulerAngles().y, 90, 1e-3f);

  // The offset turns with the source.
  proxy->syncAxis = {1, 1, 1};
  // The proxy still has a yaw of 90 degrees, so this forward offset points along x: 3 + 1 = 4,
  // while z stays 5.
  proxy->positionOffset = {0, 0, 1};
  Frames(1);
  const engine::Vector3 q = subject_->GetTransform().position();
  EXPECT_NEAR(q.x, 4, 1e-4f);
  EXPECT_NEAR(q.z, 5, 1e-4f);

  // The other direction: the proxy follows.
  proxy->bind = SceneObjectProxy::SyncDirection::ProxyToSubject;
  // Reset so that the proxy should land exactly on the subject's position.
  proxy->positionOffset = {0, 0, 0};
  subject_->GetTransform().SetPosition({-1, -2, -3});
  Frames(1);
  const engine::Vector3 r = proxyObject_->GetTransform().position();
  EXPECT_NEAR(r.x, -1, 1e-4f);
  EXPECT_NEAR(r.y, -2, 1e-4f);
  EXPECT_NEAR(r.z, -3, 1e-4f);
}

}  // namespace
}  // namespace Core::Utilities
