/*
 * Checks the static helpers in Extensions, along with a few queue, character and transform
 * helpers, against small worked inputs and a live engine. Tests built on ExtensionsTest start from
 * the engine fixture and a one-time registration of the probe types; HierarchyTest adds a
 * four-object tree on top. Destruction and deferred calls take effect as frames are stepped, so
 * those tests call Engine::Step or Frames between the act and the check. Log expectations read the
 * fixture's log. The web test at the end stands apart from the fixture: it answers requests from a
 * loopback server and drives them with the request pump.
 */
#include "foundation/extensions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <queue>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/web/legacy_web_request.h"
#include "engine/web/web_request_pump.h"
#include "tests/support/loopback_server.h"

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "foundation/char_extensions.h"
#include "foundation/queue_extensions.h"
#include "foundation/transform_extensions.h"
#include "tests/support/engine_fixture.h"

namespace Core::Extension {
namespace {

// The probes carry no data; tests tell them apart by pointer and by dynamic type. DerivedProbe is
// also a Probe, which the NullCoalesceAssign test relies on.
class Probe : public engine::Component {};
class OtherProbe : public engine::Component {};
class DerivedProbe : public Probe {};

// A small chain of requirements: Turret needs Mount and Power; Mount needs Power.
class Power : public engine::Component {};
class Mount : public engine::Component {};
class Turret : public engine::Component {};
// A cycle: Ping needs Pong, Pong needs Ping.
class Ping : public engine::Component {};
class Pong : public engine::Component {};

// SetUp calls this before each fixture test, but the function-local static runs the lambda on the
// first call alone, so the registrations happen once per process.
void RegisterTypes() {
  static const bool registered = [] {
    engine::TypeRegistry::Register<Probe>("Tests.Ext.Probe");
    engine::TypeRegistry::Register<OtherProbe>("Tests.Ext.OtherProbe");
    engine::TypeRegistry::Register<DerivedProbe>("Tests.Ext.DerivedProbe").BaseType<Probe>();
    engine::TypeRegistry::Register<Power>("Tests.Ext.Power");
    engine::TypeRegistry::Register<Mount>("Tests.Ext.Mount").Requires("Tests.Ext.Power");
    // Mount is required twice, and Power both directly and through Mount. The dependency test
    // still expects one component of each.
    engine::TypeRegistry::Register<Turret>("Tests.Ext.Turret")
        .Requires("Tests.Ext.Mount")
        .Requires("Tests.Ext.Power")
        .Requires("Tests.Ext.Mount");
    engine::TypeRegistry::Register<Ping>("Tests.Ext.Ping").Requires("Tests.Ext.Pong");
    engine::TypeRegistry::Register<Pong>("Tests.Ext.Pong").Requires("Tests.Ext.Ping");
    return true;
  }();
  (void)registered;
}

class ExtensionsTest : public testsupport::EngineTest {
 protected:
  // The engine fixture comes up before the types are registered. HierarchyTest calls this version
  // first and then builds its objects.
  void SetUp() override {
    EngineTest::SetUp();
    RegisterTypes();
  }
};

// ---- Raising and listeners

TEST_F(ExtensionsTest, SafeInvokeOfMissingTargetsDoesNothingAndGivesDefaults) {
  // Empty std::function objects of four result types. SafeInvoke returns nothing for void and R{}
  // otherwise: 0, false and an empty string here.
  std::function<void()> noAction;
  std::function<int()> noFunction;
  std::function<bool(int)> noPredicate;
  std::function<std::string()> noText;
  EXPECT_NO_THROW(Extensions::SafeInvoke(noAction));
  EXPECT_EQ(Extensions::SafeInvoke(noFunction), 0);
  EXPECT_FALSE(Extensions::SafeInvoke(noPredicate, 3));
  EXPECT_EQ(Extensions::SafeInvoke(noText), "");
  EXPECT_NO_THROW(Extensions::SafeInvoke(SceneAction<int>(), 1));
  // The cast gives the null pointer an event type, from which the overload deduces its parameter
  // pack. A bare nullptr would leave nothing to deduce.
  EXPECT_NO_THROW(Extensions::SafeInvoke(static_cast<SceneEvent<int, float>*>(nullptr), 1, 2.f));

  std::function<int(int)> twice = [](int v) { return v * 2; };
  EXPECT_EQ(Extensions::SafeInvoke(twice, 4), 8);
  std::vector<std::string> got;
  SceneEvent<int, std::string> event;
  event.AddListener([&](int n, std::string s) { got.push_back(std::to_string(n) + s); });
  Extensions::SafeInvoke(&event, 2, std::string("x"));
  EXPECT_EQ(got, std::vector<std::string>{"2x"});
}

// The exception passes through SafeInvoke unchanged, so a caller that must survive a failing
// callback has to catch it itself.
TEST_F(ExtensionsTest, SafeInvokeCatchesNothing) {
  std::function<void()> failing = [] { throw std::runtime_error("boom"); };
  EXPECT_THROW(Extensions::SafeInvoke(failing), std::runtime_error);
}

TEST_F(ExtensionsTest, SingleSubcribeLeavesOneSubscription) {
  SceneEvent<> event;
  int calls = 0;
  // The same listener is passed twice below. The second call removes the first subscription before
  // adding it again, which leaves a count of 1 instead of 2.
  SceneAction<> listener(&calls, "Count", [&] { ++calls; });
  Extensions::SingleSubcribe(&event, listener);
  Extensions::SingleSubcribe(&event, listener);
  Extensions::SingleSubcribe(nullptr, listener);
  Extensions::SingleSubcribe(&event, SceneAction<>());  // a null listener is not added
  event.Invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(event.RuntimeListenerCount(), 1);

  SceneEvent<int> typed;
  Extensions::SingleSubcribe<int>(&typed, SceneAction<int>());  // not tested, and inert
  EXPECT_NO_THROW(typed.Invoke(1));
}

TEST_F(ExtensionsTest, OneTimeListenerRunsOnceAndFailingOneStays) {
  SceneEvent<> event;
  int calls = 0;
  Extensions::AddOneTimeListener(&event, [&] { ++calls; });
  Extensions::AddOneTimeListener(nullptr, [&] { ++calls; });
  event.Invoke();
  event.Invoke();
  EXPECT_EQ(calls, 1);

  int attempts = 0;
  // The counter rises before the throw. The first Invoke fails and leaves the wrapper subscribed,
  // the second succeeds and removes it, and the third finds nothing to run, so attempts ends at 2.
  Extensions::AddOneTimeListener(&event, [&] {
    if (++attempts == 1) throw std::runtime_error("fails once");
  });
  EXPECT_THROW(event.Invoke(), std::runtime_error);
  event.Invoke();
  event.Invoke();
  EXPECT_EQ(attempts, 2);
}

// ---- Liveness

TEST_F(ExtensionsTest, DestroyedVersusNull) {
  engine::SceneObject* object = engine::SceneObject::Create("Doomed");
  auto* probe = object->AddComponent<Probe>();
  // The handles are taken while the objects live, so after destruction they count as set but dead.
  // `never` is the contrasting case of a handle that was not set at all.
  engine::Ref<engine::SceneObject> objectRef(object);
  engine::Ref<engine::Object> probeRef(probe);
  engine::Ref<engine::SceneObject> never;

  EXPECT_FALSE(Extensions::IsDestroyed(objectRef));
  EXPECT_FALSE(Extensions::IsDestroyed(never));                         // scene-object form
  EXPECT_TRUE(Extensions::IsDestroyed(engine::Ref<engine::Object>()));  // object form
  // The static type picks the overload: a null scene-object pointer is not destroyed, while the
  // same null seen as a plain Object is.
  EXPECT_FALSE(Extensions::IsDestroyed(static_cast<engine::SceneObject*>(nullptr)));
  EXPECT_TRUE(Extensions::IsDestroyed(static_cast<engine::Object*>(nullptr)));

  engine::Destroy(object);
  EXPECT_FALSE(Extensions::IsDestroyed(objectRef));  // pending until the frame ends
  engine::Engine::Step(0.02f);
  EXPECT_TRUE(Extensions::IsDestroyed(objectRef));
  // The probe was not destroyed by name; it goes with the object that owns it.
  EXPECT_TRUE(Extensions::IsDestroyed(probeRef));
  EXPECT_FALSE(Extensions::IsNull(objectRef));  // destroyed is not null
  EXPECT_TRUE(Extensions::IsNull(never));
  // Values that are neither handles nor pointers are compared with T{}, so 0 and an empty string
  // count as null and 1.5f does not.
  EXPECT_TRUE(Extensions::IsNull(0));
  EXPECT_TRUE(Extensions::IsNull(std::string()));
  EXPECT_FALSE(Extensions::IsNull(1.5f));
}

TEST_F(ExtensionsTest, IfNotNullSkipsAbsentSubjectsForCallbacksButPassesThemToFunctions) {
  auto* probe = engine::SceneObject::Create("P")->AddComponent<Probe>();
  engine::Ref<Probe> ref(probe);
  int calls = 0;
  // A lambda taking Probe* cannot be called with the handle, so IfNotNull falls to its second
  // branch and passes subject.Get(). The next call uses the raw-pointer overload.
  Extensions::IfNotNull(ref, [&](Probe*) { ++calls; });
  Extensions::IfNotNull(probe, [&](Probe*) { ++calls; });
  EXPECT_EQ(calls, 2);

  engine::Destroy(&probe->Owner());
  engine::Engine::Step(0.02f);
  // The lambda returns void, so a destroyed subject is skipped and the count stays at 2.
  Extensions::IfNotNull(ref, [&](Probe*) { ++calls; });
  EXPECT_EQ(calls, 2);
  // A function with a result is stopped by a null handle but not by a dead one. Taking the handle
  // itself lets it see that the object was destroyed.
  bool sawDestroyed =
      Extensions::IfNotNull(ref, [](const engine::Ref<Probe>& r) { return r.IsDestroyed(); });
  EXPECT_TRUE(sawDestroyed);
  // A handle that was never set is null, so the function is not called and the result is int's
  // default 0, not 7.
  EXPECT_EQ(
      Extensions::IfNotNull(engine::Ref<Probe>(), [](const engine::Ref<Probe>&) { return 7; }), 0);
  // IsMissing recognises an empty std::function, so the live subject below also yields 0 instead
  // of the bad_function_call that calling it would throw.
  std::function<int(Probe*)> none;
  EXPECT_EQ(Extensions::IfNotNull(static_cast<Probe*>(nullptr), [](Probe*) { return 5; }), 0);
  auto* live = engine::SceneObject::Create("Q")->AddComponent<Probe>();
  EXPECT_EQ(Extensions::IfNotNull(live, none), 0);
}

TEST_F(ExtensionsTest, EmptinessAndLastIndex) {
  std::vector<int> empty;
  std::vector<int> three{1, 2, 3};
  std::string text = "a";
  EXPECT_TRUE(Extensions::IsNullOrEmpty(static_cast<const char*>(nullptr)));
  EXPECT_TRUE(Extensions::IsNullOrEmpty(""));
  EXPECT_TRUE(Extensions::IsNullOrEmpty(empty));
  EXPECT_TRUE(Extensions::IsNullOrEmpty(static_cast<const std::vector<int>*>(nullptr)));
  EXPECT_FALSE(Extensions::IsNullOrEmpty(&three));
  EXPECT_FALSE(Extensions::IsNullOrEmpty(text));
  // LastIndex converts the size to int before subtracting, so an empty container gives -1 instead
  // of wrapping round as an unsigned size would.
  EXPECT_EQ(Extensions::LastIndex(empty), -1);
  EXPECT_EQ(Extensions::LastIndex(three), 2);
}

// ---- Component lookup

TEST_F(ExtensionsTest, GetOrAddComponentAddsOnlyWhenMissing) {
  engine::SceneObject* object = engine::SceneObject::Create("Host");
  auto* first = Extensions::GetOrAddComponent<Probe>(*object);
  auto* again = Extensions::GetOrAddComponent<Probe>(*first);
  // The component argument merely leads to its owner. Three lookups by object, by component and by
  // run-time type thus find the same Probe, and the object keeps one component.
  engine::Component* byType =
      Extensions::GetOrAddComponent(*first, engine::TypeRegistry::Find(typeid(Probe)));
  EXPECT_EQ(first, again);
  EXPECT_EQ(first, byType);
  EXPECT_EQ(object->Components().size(), 1u);

  engine::Component* other =
      Extensions::GetOrAddComponent(*first, engine::TypeRegistry::Find(typeid(OtherProbe)));
  EXPECT_NE(dynamic_cast<OtherProbe*>(other), nullptr);
  EXPECT_EQ(object->Components().size(), 2u);
}

TEST_F(ExtensionsTest, GetOrAddComponentRefusesWhatIsNoComponentType) {
  auto* probe = engine::SceneObject::Create("Host")->AddComponent<Probe>();
  try {
    // A null type is refused by exception, not by a null result. FAIL ends the test if nothing is
    // thrown, and an exception of another type would escape the catch and fail it too.
    Extensions::GetOrAddComponent(*probe, nullptr);
    FAIL() << "no error";
  } catch (const ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ParamName(), "componentType");
    EXPECT_STREQ(e.what(), "Requested type is not of type Component");
  }
}

TEST_F(ExtensionsTest, GetComponentSafeLogsForAbsentObject) {
  EXPECT_EQ(Extensions::GetComponentSafe<Probe>(nullptr), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "GameObject is null"), 1);
  engine::SceneObject* object = engine::SceneObject::Create("Host");
  // A live object that lacks the component gives null by the ordinary lookup; the error message
  // belongs to the absent-object branch.
  EXPECT_EQ(Extensions::GetComponentSafe<Probe>(object), nullptr);
  auto* probe = object->AddComponent<Probe>();
  EXPECT_EQ(Extensions::GetComponentSafe<Probe>(object), probe);
}

// Gives each of the four objects its own Probe, so the expected vectors show both which objects a
// search visited and in what order.
class HierarchyTest : public ExtensionsTest {
 protected:
  // Root(P) -> A(P) -> A1(P, inactive)
  //         -> B(P)
  void SetUp() override {
    ExtensionsTest::SetUp();
    root = engine::SceneObject::Create("Root");
    a = engine::SceneObject::CreateChild("A", *root);
    a1 = engine::SceneObject::CreateChild("A1", *a);
    b = engine::SceneObject::CreateChild("B", *root);
    rootProbe = root->AddComponent<Probe>();
    aProbe = a->AddComponent<Probe>();
    a1Probe = a1->AddComponent<Probe>();
    bProbe = b->AddComponent<Probe>();
    // Only A1 itself is switched off; its ancestors stay active. Searches from above therefore
    // find a1Probe only when includeInactive is true.
    a1->SetActive(false);
  }
  engine::SceneObject *root, *a, *a1, *b;
  Probe *rootProbe, *aProbe, *a1Probe, *bProbe;
};

TEST_F(HierarchyTest, ChildComponentsAreSearchedChildByChildDepthFirst) {
  auto active = Extensions::GetChildComponents<Probe>(rootProbe);
  ASSERT_TRUE(active.has_value());
  // The search starts at Root's children, so rootProbe is missing although the origin was that
  // very component. A1 is inactive and is left out.
  EXPECT_EQ(*active, (std::vector<Probe*>{aProbe, bProbe}));
  auto all = Extensions::GetChildComponents<Probe>(root, true);
  // A's whole subtree comes before B, which places a1Probe between the two. A breadth-first walk
  // would have put bProbe second.
  EXPECT_EQ(*all, (std::vector<Probe*>{aProbe, a1Probe, bProbe}));
  EXPECT_EQ(Extensions::GetChildComponent<Probe>(rootProbe), aProbe);
}

TEST_F(HierarchyTest, ChildComponentsOfChildlessAndAbsentOrigins) {
  // A childless origin gives an empty vector and a warning, whereas an absent origin gives
  // nullopt. GetChildComponent reduces both to a null pointer.
  auto none = Extensions::GetChildComponents<Probe>(bProbe);
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "No children to get components from"), 1);
  EXPECT_FALSE(Extensions::GetChildComponents<Probe>(static_cast<Probe*>(nullptr)).has_value());
  EXPECT_EQ(Extensions::GetChildComponent<Probe>(static_cast<engine::SceneObject*>(nullptr)),
            nullptr);
}

TEST_F(HierarchyTest, ParentComponentsNeverIncludeTheObjectItself) {
  auto parents = Extensions::GetParentComponents<Probe>(a1Probe, true);
  ASSERT_TRUE(parents.has_value());
  // The walk begins at A, the parent of A1, and goes upwards, so the nearest ancestor's component
  // comes first.
  EXPECT_EQ(*parents, (std::vector<Probe*>{aProbe, rootProbe}));
  EXPECT_EQ(Extensions::GetParentComponent<Probe>(bProbe), rootProbe);
}

TEST_F(HierarchyTest, ParentComponentOfRootLogsAndGivesNone) {
  EXPECT_EQ(Extensions::GetParentComponent<Probe>(rootProbe), nullptr);
  EXPECT_FALSE(Extensions::GetParentComponents<Probe>(root).has_value());
  // The single and the plural lookup share the same root check, so the two calls above log one
  // error apiece.
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "Object is root object and has no parents to get components from"),
            2);
}

TEST_F(HierarchyTest, SetActiveInHierarchyActivatesInactiveAncestors) {
  // Leaf, A1 and A are all inactive before the call, while Root is active. activeInHierarchy needs
  // the whole chain, so it turns true only if none of the three is missed.
  engine::SceneObject* leaf = engine::SceneObject::CreateChild("Leaf", *a1);
  leaf->SetActive(false);
  a->SetActive(false);
  Extensions::SetActiveInHierarchy(*leaf);
  EXPECT_TRUE(leaf->activeInHierarchy());
  EXPECT_TRUE(a1->activeSelf());
  EXPECT_TRUE(a->activeSelf());
  // Depth counts the steps up to the root: Root 0, A 1, A1 2, Leaf 3.
  EXPECT_EQ(Extensions::GetHierarchyDepth(leaf->GetTransform()), 3);
  EXPECT_TRUE(TransformExtensions::IsRoot(root->GetTransform()));
  EXPECT_FALSE(TransformExtensions::IsRoot(leaf->GetTransform()));
}

TEST_F(HierarchyTest, NullCoalesceFallsBackToTheSource) {
  // A live component wins even though the source B has a Probe of its own; the source matters only
  // in the calls with null.
  EXPECT_EQ(Extensions::NullCoalesce<Probe>(aProbe, b), aProbe);
  EXPECT_EQ(Extensions::NullCoalesce<Probe>(nullptr, b), bProbe);
  EXPECT_EQ(Extensions::NullCoalesce<Probe>(nullptr, static_cast<engine::Component*>(bProbe)),
            bProbe);
  std::function<Probe*()> factory = [this] { return rootProbe; };
  EXPECT_EQ(Extensions::NullCoalesce<Probe>(nullptr, factory), rootProbe);
  // An empty factory goes through SafeInvoke, whose default for a pointer result is null.
  EXPECT_EQ(Extensions::NullCoalesce<Probe>(nullptr, std::function<Probe*()>()), nullptr);

  auto* other = b->AddComponent<OtherProbe>();
  engine::Ref<Probe> field;
  // An OtherProbe is no Probe, so the cast to the wanted type fails and the lookup moves to the
  // source's object, B, where bProbe sits.
  Probe* found = Extensions::NullCoalesceAssign(field, other);  // via the source's object
  EXPECT_EQ(found, bProbe);
  auto* derived = a->AddComponent<DerivedProbe>();
  // A DerivedProbe passes the cast to Probe and is returned itself. Going through A's components
  // could have found aProbe, which was added earlier.
  EXPECT_EQ(Extensions::NullCoalesceAssign<Probe>(nullptr, derived), derived);  // itself
  EXPECT_EQ(Extensions::NullCoalesceAssign<Probe>(nullptr, root), rootProbe);
}

TEST_F(HierarchyTest, NullCoalesceAssignLooksUpAgainOnlyOnceTheComponentIsGone) {
  engine::Ref<Probe> field(bProbe);
  // The field is alive, so the source A is not consulted. NullCoalesceAssign only returns the
  // component; storing it in the field is left to the caller.
  EXPECT_EQ(Extensions::NullCoalesceAssign(field, a), bProbe);
  // This destroys the component and not its object. After the step the handle is absent, and the
  // lookup on A gives aProbe.
  engine::Destroy(bProbe);
  engine::Engine::Step(0.02f);
  EXPECT_EQ(Extensions::NullCoalesceAssign(field, a), aProbe);
}

TEST_F(HierarchyTest, InstantiateKeepsTheTemplatesLocalPlacement) {
  engine::SceneObject* templateObject = engine::SceneObject::Create("Template");
  templateObject->GetTransform().SetLocalPosition({1, 2, 3});
  // The parent's offset tells local from world placement: the copy keeps local (1, 2, 3). Had it
  // kept the template's world position under a parent at x = 10, its local position would be (-9,
  // 2, 3).
  root->GetTransform().SetLocalPosition({10, 0, 0});
  engine::SceneObject* copy = Extensions::Instantiate(*rootProbe, *templateObject, root);
  EXPECT_EQ(copy->Parent(), root);
  EXPECT_EQ(copy->GetTransform().localPosition(), engine::Vector3(1, 2, 3));
}

TEST_F(ExtensionsTest, DependenciesAreAddedDeepestFirst) {
  engine::SceneObject* object = engine::SceneObject::Create("Gun");
  auto* turret = Extensions::GetOrAddComponentWithDependencies<Turret>(*object);
  ASSERT_NE(turret, nullptr);
  // The size is asserted because the next lines index into the list. Power comes first since Mount
  // needs it, then Mount, then Turret itself.
  ASSERT_EQ(object->Components().size(), 3u);
  EXPECT_NE(dynamic_cast<Power*>(object->Components()[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<Mount*>(object->Components()[1].get()), nullptr);
  EXPECT_EQ(object->Components()[2].get(), turret);
  EXPECT_TRUE(log.Contains("Building Dependency Graph For Type: Tests.Ext.Turret"));
  // Turret's three Requires calls name two distinct types, Mount and Power.
  EXPECT_TRUE(log.Contains("Actual Types Count: 2"));
  // With a Turret already present, the first lookup returns it before any dependency is
  // considered.
  EXPECT_EQ(Extensions::GetOrAddComponentWithDependencies<Turret>(*object), turret);
}

TEST_F(ExtensionsTest, CircularDependencyIsLoggedNotFollowed) {
  auto tree = Extensions::BuildTypeDependencyGraph(*engine::TypeRegistry::Find(typeid(Ping)));
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "Circular dependency detected: Tests.Ext.Pong <-> Tests.Ext.Ping"),
            1);
  // Ping has the one child Pong. Pong stays a leaf because its requirement, Ping, would close the
  // circle; following it would never end.
  ASSERT_EQ(tree->Children().size(), 1u);
  EXPECT_TRUE(tree->Children()[0]->IsLeaf());
}

// ---- Deferred calls

class Host : public engine::Component {};

TEST_F(ExtensionsTest, ExecuteAfterFramesZeroRunsAtOnceAndNegativeWaitsThatManyFrames) {
  auto* host = engine::SceneObject::Create("Host")->AddComponent<Host>();
  bool now = false;
  Extensions::ExecuteAfterFrames(
      *host, [&] { now = true; }, 0);
  // The frame condition is tested as the routine starts, so the action has run before
  // ExecuteAfterFrames returns.
  EXPECT_TRUE(now);

  // -1 means not yet run. The lambda captures `step` by reference and so records the number of the
  // frame in which it runs.
  int ranAtStep = -1;
  int step = 0;
  Extensions::ExecuteAfterFrames(
      *host, [&] { ranAtStep = step; }, -3);
  // The delay is |-3| = 3 frames. The loop goes on to 5, so a late run would show up as 4 or 5
  // instead of going unnoticed.
  for (step = 1; step <= 5; ++step) engine::Engine::Step(0.02f);
  EXPECT_EQ(ranAtStep, 3);
}

TEST_F(ExtensionsTest, WaitSecondsAndEndOfFrame) {
  auto* host = engine::SceneObject::Create("Host")->AddComponent<Host>();
  int seconds = 0;
  std::vector<std::string> order;
  Extensions::WaitSecondsThenInvoke(*host, 1.0f, [&] { ++seconds; });
  // The checks fall at 0.9 s and 1.1 s, either side of the one-second delay, so rounding in the
  // summed 0.1 steps cannot decide the result.
  Frames(9, 0.1f);
  EXPECT_EQ(seconds, 0);
  Frames(2, 0.1f);
  EXPECT_EQ(seconds, 1);

  Extensions::ExecuteOnEndOfFrame(*host, [&] { order.push_back("end of frame"); });
  // Unlike a delay of zero frames, an end-of-frame action does not run inside the call; it waits
  // for the next step.
  EXPECT_TRUE(order.empty());
  engine::Engine::Step(0.02f);
  EXPECT_EQ(order, std::vector<std::string>{"end of frame"});
}

TEST_F(ExtensionsTest, DeferredCallOfDestroyedBehaviourNeverRuns) {
  auto* host = engine::SceneObject::Create("Host")->AddComponent<Host>();
  bool ran = false;
  Extensions::WaitSecondsThenInvoke(*host, 0.5f, [&] { ran = true; });
  engine::Destroy(&host->Owner());
  // Ten frames make 1 s, twice the delay, so the action would have run by now if the routine had
  // outlived its behaviour.
  Frames(10, 0.1f);
  EXPECT_FALSE(ran);
}

// ---- Numbers and geometry

TEST_F(ExtensionsTest, NearlyEqualAroundZeroAndOne) {
  // With a zero operand the limit is epsilon times the smallest denormal, which rounds to 0 in
  // float. Nothing but an exact match then equals zero, however small the other value.
  EXPECT_FALSE(Extensions::Equals(0.0f, 1e-10f));
  // The gap is about 1.19e-7, above epsilon taken by itself. Divided by the sum of the magnitudes,
  // 2, it is about 6e-8 and passes.
  EXPECT_TRUE(Extensions::Equals(1.0f, std::nextafter(1.0f, 2.0f)));
  EXPECT_TRUE(Extensions::Equals(0.0f, 0.0f));
  EXPECT_FALSE(Extensions::Equals(1.0, 1.001));
  EXPECT_TRUE(Extensions::Equals(1.0, std::nextafter(1.0, 2.0)));
  // Even a large epsilon does not help beside zero: half of the smallest denormal rounds to 0, and
  // the difference is not below that.
  EXPECT_FALSE(Extensions::NearlyEqual(0.0f, 1e-45f, 0.5f));
  // The relative difference is 1 / 201, about 0.005, which is under 0.01.
  EXPECT_TRUE(Extensions::NearlyEqual(100.0f, 101.0f, 0.01f));
}

TEST_F(ExtensionsTest, RangeAndBetweenComparisons) {
  struct Case {
    int value, a, b, expected;
  };
  // Equal bounds give INT_MAX before any comparison. A value on the lower bound gives 1, not -1,
  // and {2, 3, 1} shows that reversed bounds are put in order first.
  for (const Case& c : {Case{5, 5, 5, INT_MAX}, Case{1, 1, 2, 1}, Case{2, 1, 2, 1},
                        Case{0, 1, 3, -1}, Case{2, 3, 1, 0}, Case{4, 1, 3, 1}}) {
    EXPECT_EQ(Extensions::IsBetweenCompare(c.value, c.a, c.b), c.expected)
        << c.value << " in " << c.a << ".." << c.b;
  }
  EXPECT_TRUE(Extensions::IsBetween(1.5, 2.0, 1.0));
  EXPECT_FALSE(Extensions::IsBetween(2.0, 2.0, 2.0));
  EXPECT_FALSE(Extensions::IsBetween(1.0, 1.0, 2.0));
  // Here both bounds give 0, unlike IsBetweenCompare above, where a value on a bound gives 1.
  EXPECT_EQ(Extensions::IsInRangeCompare(1, 1, 3), 0);
  EXPECT_EQ(Extensions::IsInRangeCompare(3, 1, 3), 0);
  EXPECT_EQ(Extensions::IsInRangeCompare(0, 1, 3), -1);
  EXPECT_EQ(Extensions::IsInRangeCompare(4, 1, 3), 1);
  EXPECT_TRUE(Extensions::IsInRange(3, 1, 3));
  // Parity comes from the lowest bit, so negative numbers work. A test for value % 2 == 1 would
  // miss -3, whose remainder is -1.
  EXPECT_TRUE(Extensions::IsOdd(-3));
  EXPECT_TRUE(Extensions::IsEven(-4));
}

TEST_F(ExtensionsTest, RectangleAndPointHelpers) {
  // Equal ends leave no span to divide by; the expected answer is 0 whatever the value.
  EXPECT_FLOAT_EQ(Extensions::InverseLerpUnclamped(3, 3, 7), 0.0f);
  EXPECT_FLOAT_EQ(Extensions::InverseLerpUnclamped(0, 10, 15), 1.5f);
  engine::Rect rect(10, 20, 100, 50);
  // x is 10 + 0.5 * 100 = 60 and y is 20 + 2 * 50 = 120. The latter lies beyond the top edge at
  // 70, since nothing is clamped; the next check takes the same point back.
  EXPECT_EQ(Extensions::NormalizedToPositionUnclamped(rect, {0.5f, 2.0f}),
            engine::Vector2(60, 120));
  EXPECT_EQ(Extensions::PointToNormalizedUnclamped(rect, {60, 120}), engine::Vector2(0.5f, 2.0f));
  auto points = Extensions::ToPoints(rect);
  EXPECT_EQ(points[0], engine::Vector3(10, 20, 0));
  EXPECT_EQ(points[1], engine::Vector3(10, 70, 0));
  EXPECT_EQ(points[2], engine::Vector3(110, 70, 0));
  EXPECT_EQ(points[3], engine::Vector3(110, 20, 0));
  // The point lies one unit to the right of the pivot, so a quarter turn counter-clockwise puts it
  // one unit above, at (1, 2). The tolerance absorbs the rounding of the trigonometry.
  engine::Vector2 turned = Extensions::RotatePoint({2, 1}, {1, 1}, 90);
  EXPECT_NEAR(turned.x, 1, 1e-5);
  EXPECT_NEAR(turned.y, 2, 1e-5);
  // Each axis is clamped by itself: -5 rises to the left edge 10, and 500 falls to the upper edge
  // 20 + 50 = 70.
  EXPECT_EQ(Extensions::Clamp(engine::Vector2(-5, 500), rect), engine::Vector2(10, 70));
  EXPECT_EQ(Extensions::Clamp01(engine::Vector3(-1, 0.5f, 2)), engine::Vector3(0, 0.5f, 1));
  EXPECT_EQ(Extensions::WithAlpha(engine::Color(1, 0.5f, 0.25f, 1), 0.1f),
            engine::Color(1, 0.5f, 0.25f, 0.1f));
}

TEST_F(ExtensionsTest, AngleSignedFollowsTheUpAxis) {
  engine::Vector3 up(0, 1, 0);
  // The cross product is (0, 1, 0), so the angle is atan2(1, 0) = 90. Swapping the vectors flips
  // the cross product and with it the sign.
  EXPECT_NEAR(Extensions::AngleSigned({0, 0, 1}, {1, 0, 0}, up), 90, 1e-4);
  EXPECT_NEAR(Extensions::AngleSigned({1, 0, 0}, {0, 0, 1}, up), -90, 1e-4);
  // Opposite vectors have a zero cross product, which leaves atan2(0, -1) = 180.
  EXPECT_NEAR(Extensions::AngleSigned({1, 0, 0}, {-1, 0, 0}, up), 180, 1e-4);
}

TEST_F(ExtensionsTest, ClampPitchPullsBackBeyondTheLimit) {
  struct Case {
    float pitch, expected;
  };
  // Pitches above 180 stand for negative ones: 270 is -90 and is pulled back to -80, while 300 is
  // -60 and already within the limit.
  for (const Case& c : {Case{100, 80}, Case{45, 45}, Case{270, -80}, Case{300, 300}, Case{0, 0}}) {
    engine::Quaternion look = engine::QuaternionFromEuler({c.pitch, 30, 0});
    engine::Vector3 e = engine::EulerFromQuaternion(Extensions::ClampPitch(look, 80));
    // The comparison is made on the 0..360 scale, so an expected -80 is checked as 280.
    float expected = c.expected < 0 ? c.expected + 360 : c.expected;
    EXPECT_NEAR(e.x, expected, 1e-3) << c.pitch;
    // Yaw is compared only where pitch lies strictly within 90 degrees of level. Pitch 100 with
    // yaw 30 is the same rotation as pitch 80 with yaw 210 and a half roll, and at 270 yaw and
    // roll are not distinct.
    if (c.pitch < 90 || c.pitch > 270) {
      EXPECT_NEAR(e.y, 30, 1e-3) << c.pitch;
    }
  }
}

// Meets the box requirement of IsPointInBox by offering the needed members, with no engine
// collider involved. The half size is 1, so the box spans -1..1 in x and z and 0..2 in y, in local
// space.
struct TestBox {
  engine::SceneObject* object;
  const engine::Transform& GetTransform() const { return object->GetTransform(); }
  engine::Vector3 center() const { return {0, 1, 0}; }
  engine::Vector3 size() const { return {2, 2, 2}; }
};

TEST_F(ExtensionsTest, PointInBoxIsStrictlyInside) {
  TestBox box{engine::SceneObject::Create("Box")};
  box.object->GetTransform().SetPosition({10, 0, 0});
  EXPECT_TRUE(Extensions::IsPointInBox({10, 1, 0}, box));
  // Relative to the box centre this is (0.9, 0.9, 0.9), under the half size of 1 on each axis.
  EXPECT_TRUE(Extensions::IsPointInBox({10.9f, 1.9f, 0.9f}, box));
  EXPECT_FALSE(Extensions::IsPointInBox({11, 1, 0}, box));  // on a face
  // The centre is at y = 1, so the distance is 1.5 and the point lies below the bottom face at y =
  // 0.
  EXPECT_FALSE(Extensions::IsPointInBox({10, -0.5f, 0}, box));
}

// ---- Enumerations, time spans, type names

enum class Deck : std::int32_t { None = 0, Bridge = 1, Galley = 2, Both = 3 };
// Both has no entry, so HasFlag refuses it as a flag although the enumeration declares it.
constexpr engine::EnumName<Deck> kDeckNames[] = {
    {Deck::None, "None"}, {Deck::Bridge, "Bridge"}, {Deck::Galley, "Galley"}};
// The argument's value is not used; its type selects the name table.
std::span<const engine::EnumName<Deck>> EnumNames(Deck) { return kDeckNames; }

// Small has an unsigned one-byte underlying type, which HasFlag does not support.
enum class Small : std::uint8_t { A = 1 };
enum class Other : std::int32_t { X = 1 };

TEST_F(ExtensionsTest, TryParseToEnumTakesExactNamesOnly) {
  Deck deck = Deck::Bridge;
  EXPECT_TRUE(Extensions::TryParseToEnum("Galley", deck, Deck::None));
  EXPECT_EQ(deck, Deck::Galley);
  // A number, wrong case, a list of names and empty text are refused alike. On failure the output
  // is overwritten with the default, so the first pass changes deck from Galley to Bridge.
  for (const char* bad : {"1", "galley", "Bridge,Galley", ""}) {
    EXPECT_FALSE(Extensions::TryParseToEnum(bad, deck, Deck::Bridge)) << bad;
    EXPECT_EQ(deck, Deck::Bridge);
  }
}

TEST_F(ExtensionsTest, HasFlagRules) {
  EXPECT_TRUE(Extensions::HasFlag(static_cast<Deck>(2), Deck::Galley));
  EXPECT_FALSE(Extensions::HasFlag(Deck::Bridge, Deck::Galley));
  // Zero is decided before the mask test; (1 & 0) == 0 alone would have said true.
  EXPECT_FALSE(Extensions::HasFlag(Deck::Bridge, Deck::None));
  // The missing left side is tested first and gives false, whereas a missing flag with a present
  // left side is an argument error.
  EXPECT_FALSE(Extensions::HasFlag(std::optional<Deck>(), std::optional<Deck>(Deck::Bridge)));
  EXPECT_THROW(Extensions::HasFlag(std::optional<Deck>(Deck::Bridge), std::optional<Deck>()),
               ArgumentNullException);
  try {
    // The name check precedes the bit test, so this throws instead of answering false for 2 & 3.
    Extensions::HasFlag(Deck::Galley, Deck::Both);  // a combination is no named member
    FAIL() << "no error";
  } catch (const ArgumentException& e) {
    EXPECT_NE(std::string(e.what()).find("Enumeration type mismatch.  The flag is of type"),
              std::string::npos);
  }
  // Differing enumeration types still compile and are refused at run time, before any name or bit
  // is looked at.
  EXPECT_THROW(
      Extensions::HasFlag(std::optional<Deck>(Deck::Bridge), std::optional<Other>(Other::X)),
      ArgumentException);
  EXPECT_THROW(Extensions::HasFlag(Small::A, Small::A), ArgumentOutOfRangeException);
}

// Without a name table the name check is left out, so the bit rules are reached directly. It also
// covers the eight-byte signed case.
enum class Flags : std::int64_t { All = -1, None = 0, Loud = 4 };

TEST_F(ExtensionsTest, HasFlagMinusOneIsAlwaysTrueAndZeroAlwaysFalse) {
  for (std::int64_t v : {0LL, 4LL, -7LL}) {
    // -1 is answered before the mask test, which would be false for these values: 0 & -1 is 0, not
    // -1.
    EXPECT_TRUE(Extensions::HasFlag(static_cast<Flags>(v), Flags::All)) << v;
    EXPECT_FALSE(Extensions::HasFlag(static_cast<Flags>(v), Flags::None)) << v;
  }
}

TEST_F(ExtensionsTest, TimeSpanTexts) {
  using namespace std::chrono;
  // The total is 3662 s. Its 61 whole minutes wrap to 1 and 2 s remain; the hour is dropped, not
  // carried into the minutes.
  EXPECT_EQ(Extensions::ToMinutesSecondsString(minutes(61) + seconds(2)), "01:02");
  EXPECT_EQ(Extensions::ToMinutesSecondsString(hours(1) + minutes(5) + seconds(3)), "05:03");
  // 26 hours wrap to 2, so a whole day disappears from the text.
  EXPECT_EQ(Extensions::ToHoursMinutesSecondsString(hours(26) + minutes(5) + seconds(3)),
            "02:05:03");
  // The span is cut to whole seconds, not rounded: 1999 ms counts as 1 s.
  EXPECT_EQ(Extensions::ToMinutesSecondsString(milliseconds(1999)), "00:01");
}

TEST_F(ExtensionsTest, GetTypeByFullNameOnly) {
  EXPECT_EQ(Extensions::GetType("Tests.Ext.Probe"), engine::TypeRegistry::Find(typeid(Probe)));
  EXPECT_EQ(Extensions::GetType("Probe"), nullptr);
  EXPECT_EQ(Extensions::GetType("NoSuchModule.Probe"), nullptr);
}

// ---- Web forms and the other static classes

TEST_F(ExtensionsTest, AddFieldsInOrderWithTextValues) {
  engine::WebForm form;
  // A vector of pairs serves as the map and keeps b before a; a std::map would have sorted the
  // keys and hidden an ordering mistake.
  std::vector<std::pair<std::string, int>> pairs{{"b", 2}, {"a", 1}};
  Extensions::AddFields(form, pairs);
  struct Score {
    std::string name;
    int points;
    bool passed;
  };
  std::vector<Score> scores{{"safety", 7, true}};
  // The value selector returns int, which takes the integer form of AddField.
  Extensions::AddFields(
      form, scores, [](const Score& s) { return s.name; }, [](const Score& s) { return s.points; });
  // A bool is kept out of the integer text path, where it would read 1, and becomes "True" through
  // engine::Value.
  Extensions::AddFields(
      form, scores, [](const Score& s) { return s.name + "Passed"; },
      [](const Score& s) { return s.passed; });
  std::vector<std::string> fields;
  for (const auto& f : form.Fields())
    fields.push_back(f.name + "=" + std::string(f.value.begin(), f.value.end()));
  EXPECT_EQ(fields, (std::vector<std::string>{"b=2", "a=1", "safety=7", "safetyPassed=True"}));
}

TEST_F(ExtensionsTest, QueueAndCharHelpers) {
  std::queue<int> queue;
  queue.push(0);
  // The range is appended behind the 0 already queued, in its own order, so 1 is at the front
  // after one pop.
  QueueExtensions::EnqueueRange(queue, std::vector<int>{1, 2});
  EXPECT_EQ(queue.size(), 3u);
  queue.pop();
  EXPECT_EQ(queue.front(), 1);
  EXPECT_TRUE(CharExtensions::IsDirectorySeparator('/'));
  EXPECT_FALSE(CharExtensions::IsDirectorySeparator('.'));
}

}  // namespace
}  // namespace Core::Extension

namespace {

TEST(ExtensionsSuccessful, SuccessMustBeAWordOfAnAnswerWithoutError) {
  testsupport::LoopbackServer server;
  // Echoes the last word of the path as the reply, which lets the cases below choose the text
  // through the URL.
  server.Server().Get(R"(/reply/(\w+))", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(std::string(req.matches[1]), "text/plain");
  });
  // The body alone would count as a success; the 500 status is what must turn the answer to false.
  server.Server().Get("/fail", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("success", "text/plain");
  });
  ASSERT_NE(server.Start(), 0);
  struct Case {
    const char* path;
    bool expected;
  };
  // "unsuccessful" contains the letters of "success", so a plain substring search would wrongly
  // accept it.
  for (auto c : {Case{"/reply/success", true}, Case{"/reply/unsuccessful", false},
                 Case{"/reply/failure", false}, Case{"/fail", false}}) {
    engine::LegacyWebRequest request(server.Url(c.path));
    // Successful needs a finished request, so the pump runs until this one is done. The assertion
    // ends the test if the limit passes first, instead of judging a reply that has not arrived.
    ASSERT_TRUE(engine::WebRequestPump::RunUntil([&] { return request.IsDone(); }, 10.0));
    EXPECT_EQ(Core::Extension::Extensions::Successful(request), c.expected) << c.path;
  }
}

}  // namespace
