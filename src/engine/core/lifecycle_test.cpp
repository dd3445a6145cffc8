/*
 * Checks when components are woken, enabled, started, updated, disabled and destroyed. Recording
 * components append "tag.step" entries to one shared journal; a test acts, takes the journal and
 * compares it with an exact list, so a missing, extra or misplaced call fails. Taking empties the
 * journal, which limits each comparison to what happened since the last one. Destroy takes effect
 * at the end of a frame, so tests step the engine before looking for its results. Further tests
 * cover hierarchy, lookups, copying and the application callbacks.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/type_registry.h"
#include "tests/support/engine_fixture.h"

namespace {

// Kept outside the components so that entries written in OnDestroy outlive the component that
// wrote them.
std::vector<std::string> journal;

// Writes one entry per lifecycle step. The optional onUpdate hook runs after the "Update" entry,
// so whatever the hook causes is journaled behind it.
class Recorder : public engine::Component {
 public:
  // "R" is the tag that the tests see when they add a component without naming one.
  explicit Recorder(std::string tag = "R") : tag_(std::move(tag)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    Note("Update");
    // The hook is empty unless a test sets it, and calling an empty std::function throws.
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  std::function<void(Recorder&)> onUpdate;

 private:
  void Note(const char* step) { journal.push_back(tag_ + "." + step); }
  std::string tag_;
};

// Only Update is recorded, to keep frame journals short.
class Quiet : public Recorder {
 public:
  using Recorder::Recorder;
  // An empty override is needed: without it the inherited method would still write its entry.
  void LateUpdate() override {}
};

// Its entries carry the class name instead of a tag, so the journal shows which class's method
// ran.
class Base : public engine::Component {
 public:
  void Start() override { journal.push_back("Base.Start"); }
  void Update() override { journal.push_back("Base.Update"); }
};

class Derived : public Base {
 public:
  // Declaring its own step replaces the base's.
  void Start() override { journal.push_back("Derived.Start"); }
};

using testsupport::EngineTest;

class LifecycleTest : public EngineTest {
 protected:
  // The journal is cleared after the fixture's own setup, so entries left by an earlier test or
  // made during setup do not leak in.
  void SetUp() override {
    EngineTest::SetUp();
    journal.clear();
  }
  // Hands over the entries and leaves an empty journal behind in one step.
  std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

using Journal = std::vector<std::string>;

// One step of a sequence: an action and the entries it must add, where an empty list means that
// nothing may be called.
struct LifecycleCase {
  const char* name;
  std::function<void()> act;
  Journal expected;
};

// The rows form one story about a single object. Each starts from the state the row before it
// left, so they cannot be reordered or run alone.
TEST_F(LifecycleTest, OrderAcrossCreationActivationAndDeactivation) {
  engine::SceneObject* object = nullptr;
  Quiet* component = nullptr;
  // The actions capture `object` and `component` by reference because both are still null here;
  // the first action fills them in for the later ones.
  std::vector<LifecycleCase> cases = {
      {"add to an active object wakes and enables inside the add call",
       [&] {
         object = engine::SceneObject::Create("A");
         component = object->AddComponent<Quiet>();
       },
       {"R.Awake", "R.OnEnable"}},
      {"first frame starts before the first update",
       [&] { engine::Engine::Step(0.1f); },
       {"R.Start", "R.Update"}},
      {"second frame only updates", [&] { engine::Engine::Step(0.1f); }, {"R.Update"}},
      {"deactivation disables", [&] { object->SetActive(false); }, {"R.OnDisable"}},
      {"inactive objects get no steps", [&] { engine::Engine::Step(0.1f); }, {}},
      {"reactivation enables without a second wake", [&] { object->SetActive(true); },
       {"R.OnEnable"}},
      {"and no second start", [&] { engine::Engine::Step(0.1f); }, {"R.Update"}},
      {"disabling the component", [&] { component->SetEnabled(false); }, {"R.OnDisable"}},
      {"disabled components are not updated", [&] { engine::Engine::Step(0.1f); }, {}},
      {"deactivating with a disabled component says nothing", [&] { object->SetActive(false); }, {}},
      {"enabling on an inactive object waits for activation", [&] { component->SetEnabled(true); },
       {}},
      {"activation enables it", [&] { object->SetActive(true); }, {"R.OnEnable"}},
      {"destroy is deferred to the frame's end",
       [&] {
         // The object still gets its update in this step; it is disabled and destroyed after that.
         engine::Destroy(object);
         engine::Engine::Step(0.1f);
       },
       {"R.Update", "R.OnDisable", "R.OnDestroy"}},
  };
  for (auto& c : cases) {
    c.act();
    EXPECT_EQ(Take(), c.expected) << c.name;
  }
}

TEST_F(LifecycleTest, ComponentsOfInactiveObjectsWakeOnFirstActivation) {
  auto* parent = engine::SceneObject::Create("Parent");
  // The parent is switched off before the child gets components, so adding them wakes nothing.
  parent->SetActive(false);
  auto* child = engine::SceneObject::CreateChild("Child", *parent);
  child->AddComponent<Quiet>("C");
  auto* disabled = child->AddComponent<Quiet>("D");
  disabled->SetEnabled(false);
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(disabled->HasWoken());

  parent->SetActive(true);
  // A disabled component wakes but is not enabled.
  EXPECT_EQ(Take(), (Journal{"C.Awake", "C.OnEnable", "D.Awake"}));
  // D has woken but is still disabled, so it gets neither a start nor an update.
  engine::Engine::Step(0.1f);
  EXPECT_EQ(Take(), (Journal{"C.Start", "C.Update"}));
  // OnEnable comes from this call, before the frame. D.Start then precedes C.Update, as pending
  // starts run ahead of the frame's updates.
  disabled->SetEnabled(true);
  engine::Engine::Step(0.1f);
  EXPECT_EQ(Take(), (Journal{"D.OnEnable", "D.Start", "C.Update", "D.Update"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsBeforeItsFirstUpdate) {
  auto* spawner = engine::SceneObject::Create("Spawner")->AddComponent<Quiet>("S");
  bool spawned = false;
  spawner->onUpdate = [&](Recorder&) {
    // Without this guard the spawner would create another object in every frame, and the second
    // journal would hold a further N.Awake.
    if (spawned) return;
    spawned = true;
    engine::SceneObject::Create("New")->AddComponent<Quiet>("N");
  };
  engine::Engine::Step(0.1f);
  // N wakes inside the spawner's update but gets no start or update in the frame that created it.
  EXPECT_EQ(Take(), (Journal{"S.Awake", "S.OnEnable", "S.Start", "S.Update", "N.Awake", "N.OnEnable"}));
  engine::Engine::Step(0.1f);
  // N.Start comes before S.Update although S is older: starts are handled before the updates
  // begin.
  EXPECT_EQ(Take(), (Journal{"N.Start", "S.Update", "N.Update"}));
}

TEST_F(LifecycleTest, DerivedStepReplacesBaseStep) {
  engine::SceneObject::Create("X")->AddComponent<Derived>();
  engine::Engine::Step(0.1f);
  // Start comes from Derived alone, without Base.Start running too, while the Update that Derived
  // leaves out is inherited.
  EXPECT_EQ(Take(), (Journal{"Derived.Start", "Base.Update"}));
}

TEST_F(LifecycleTest, DestroyCallbacksRunOnlyForComponentsThatWoke) {
  auto* object = engine::SceneObject::Create("Sleeper");
  object->SetActive(false);
  // Added to an inactive object, Z never wakes, so its destruction must bring neither OnDisable
  // nor OnDestroy.
  object->AddComponent<Quiet>("Z");
  engine::Destroy(object);
  engine::Engine::Step(0.1f);
  EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, DeferredDestroyStillAnswersUntilFrameEnd) {
  auto* object = engine::SceneObject::Create("Doomed");
  auto* component = object->AddComponent<Quiet>("D");
  // Handles to the object and its component, used to see when each stops answering.
  engine::Ref<engine::SceneObject> ref(object);
  engine::Ref<Quiet> componentRef(component);
  Take();
  bool seenDuringFrame = false;
  auto* watcher = engine::SceneObject::Create("Watcher")->AddComponent<Quiet>("W");
  watcher->onUpdate = [&](Recorder&) {
    // Confines the destroy to the frame whose count reads 2, so later steps do not use the raw
    // `object` pointer again.
    if (engine::Time::frameCount() != 2) return;
    engine::Destroy(object);
    // Same frame: still found, still alive.
    seenDuringFrame = engine::Scenes::Find("Doomed") == object && ref.Alive();
  };
  engine::Engine::Step(0.1f);
  Take();
  engine::Engine::Step(0.1f);
  EXPECT_TRUE(seenDuringFrame);
  // A handle to a destroyed object tests as false, yet differs from one that never pointed at
  // anything: IsNull is false and IsDestroyed is true.
  EXPECT_FALSE(ref);
  EXPECT_FALSE(componentRef);
  EXPECT_FALSE(ref.IsNull()) << "a destroyed handle is absent but not plain null";
  EXPECT_TRUE(ref.IsDestroyed());
  EXPECT_EQ(engine::Scenes::Find("Doomed"), nullptr);
  auto j = Take();
  // Destroying the owner must reach its component's OnDestroy exactly once.
  EXPECT_EQ(std::count(j.begin(), j.end(), "D.OnDestroy"), 1);
  // A second request for a gone object is harmless.
  engine::Engine::Step(0.1f);
  j = Take();
  EXPECT_EQ(std::count(j.begin(), j.end(), "D.OnDestroy"), 0);
}

TEST_F(LifecycleTest, DestroyImmediateAndComponentDestroy) {
  auto* object = engine::SceneObject::Create("O");
  auto* a = object->AddComponent<Quiet>("A");
  object->AddComponent<Quiet>("B");
  engine::Engine::Step(0.1f);
  Take();
  // A component waits for the frame's end just as an object does, so A still updates in the next
  // step before it is removed.
  engine::Destroy(a);
  EXPECT_EQ(object->Components().size(), 2u) << "component removal waits for the frame end";
  engine::Engine::Step(0.1f);
  EXPECT_EQ(Take(), (Journal{"A.Update", "B.Update", "A.OnDisable", "A.OnDestroy"}));
  EXPECT_EQ(object->Components().size(), 1u);
  engine::Ref<engine::SceneObject> ref(object);
  // No step follows: the handle is dead and both callbacks have run by the time the call returns.
  engine::DestroyImmediate(object);
  EXPECT_FALSE(ref);
  EXPECT_EQ(Take(), (Journal{"B.OnDisable", "B.OnDestroy"}));
}

TEST_F(LifecycleTest, ReparentingKeepsOrResetsWorldPlacement) {
  auto* parent = engine::SceneObject::Create("P");
  parent->GetTransform().SetPosition({10, 0, 0});
  parent->GetTransform().SetEulerAngles({0, 90, 0});
  auto* child = engine::SceneObject::Create("C");
  child->GetTransform().SetPosition({1, 2, 3});

  // With true the world position is kept, so the local one has to absorb the parent's offset and
  // rotation.
  child->SetParent(parent, true);
  EXPECT_TRUE(engine::ApproximatelyEqual(child->GetTransform().position(), {1, 2, 3}));
  // Detaching with true leaves the child at world (1, 2, 3). Those same numbers then become its
  // local position when it is attached with false.
  child->SetParent(nullptr, true);
  child->SetParent(parent, false);
  EXPECT_TRUE(engine::ApproximatelyEqual(child->GetTransform().localPosition(), {1, 2, 3}));
  // Rotated 90 degrees about y: local (1,2,3) lands at (10+3, 2, -1).
  auto p = child->GetTransform().position();
  // The quarter turn takes (x, y, z) to (z, y, -x), so (1, 2, 3) becomes (3, 2, -1) before the
  // parent's 10 is added to x.
  EXPECT_NEAR(p.x, 13, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
  EXPECT_NEAR(p.z, -1, 1e-4);
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDisables) {
  auto* parent = engine::SceneObject::Create("P");
  parent->SetActive(false);
  auto* child = engine::SceneObject::Create("C");
  child->AddComponent<Quiet>("C");
  Take();
  // The child's own active flag is untouched; moving it under an inactive parent is enough to
  // disable it. Moving it out enables it again without a second Awake.
  child->SetParent(parent);
  EXPECT_EQ(Take(), (Journal{"C.OnDisable"}));
  child->SetParent(nullptr);
  EXPECT_EQ(Take(), (Journal{"C.OnEnable"}));
}

TEST_F(LifecycleTest, ComponentLookupsOnObjectChildrenAndParents) {
  auto* root = engine::SceneObject::Create("Root");
  auto* mid = engine::SceneObject::CreateChild("Mid", *root);
  auto* leaf = engine::SceneObject::CreateChild("Leaf", *mid);
  // Derived is also a Base, so a lookup for Base matches both components, which gives the count of
  // 2 below.
  auto* rootComponent = root->AddComponent<Base>();
  auto* leafComponent = leaf->AddComponent<Derived>();
  EXPECT_EQ(root->GetComponentInChildren<Derived>(), leafComponent);
  EXPECT_EQ(leaf->GetComponentInParent<Base>(), leafComponent) << "the object itself comes first";
  EXPECT_EQ(mid->GetComponentInParent<Base>(), rootComponent);
  EXPECT_EQ(root->GetComponentsInChildren<Base>().size(), 2u);
  // Switching off Mid makes Leaf inactive as well. Lookups then skip it unless called with true,
  // which includes inactive objects.
  mid->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Derived>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Derived>(true), leafComponent);
  EXPECT_EQ(engine::Scenes::FindObjectOfType<Derived>(), nullptr);
  EXPECT_EQ(engine::Scenes::FindObjectOfType<Derived>(true), leafComponent);
  // Created under the inactive Mid, so its component has not woken; finding it must not change
  // that.
  auto* sleeper = engine::SceneObject::CreateChild("Sleeper", *mid);
  sleeper->AddComponent<Recorder>("S");
  auto* found = engine::Scenes::FindObjectOfType<Recorder>(true);
  ASSERT_NE(found, nullptr);
  EXPECT_FALSE(found->HasWoken()) << "an object found while inactive is returned unwoken";
  // FindChild still follows a path through the inactive Mid, unlike the scene-wide Find below.
  EXPECT_EQ(root->FindChild("Mid/Leaf"), leaf);
  EXPECT_EQ(engine::Scenes::Find("Root/Mid"), nullptr) << "path lookups find active objects only";
}

TEST_F(LifecycleTest, InstantiateCopiesTemplateWithComponents) {
  engine::TypeRegistry::Register<Quiet>("Tests.Quiet");
  auto* original = engine::SceneObject::Create("Crate");
  original->AddComponent<Quiet>("Q");
  engine::SceneObject::CreateChild("Lid", *original);
  Take();
  // glm's constructor takes w first, so this quaternion is the identity, meaning no rotation.
  auto* copy = engine::Instantiate(*original, engine::Vector3(5, 0, 0), engine::Quaternion(1, 0, 0, 0));
  EXPECT_EQ(copy->Name(), "Crate(Clone)");
  EXPECT_EQ(copy->ChildCount(), 1);
  EXPECT_TRUE(engine::ApproximatelyEqual(copy->GetTransform().position(), {5, 0, 0}));
  // The entries carry "Q", not the default "R", so the copy took over the original's tag. It also
  // wakes and is enabled within the Instantiate call.
  EXPECT_EQ(Take(), (Journal{"Q.Awake", "Q.OnEnable"}));
  auto* parent = engine::SceneObject::Create("Shelf");
  auto* underParent = engine::Instantiate(*original, parent);
  EXPECT_EQ(underParent->Parent(), parent);
}

}  // namespace

namespace {

// Writes to a list owned by the test. `seen` has no default and must be set before the first
// broadcast.
struct AppWatcher : engine::Component {
  std::vector<std::string>* seen;
  void OnApplicationPause(bool paused) override { seen->push_back(paused ? "pause" : "resume"); }
  void OnApplicationFocus(bool focused) override { seen->push_back(focused ? "focus" : "blur"); }
  void OnApplicationQuit() override {
    seen->push_back("quit");
    // A callback that destroys another listener must not break the broadcast.
    if (victim) engine::DestroyImmediate(victim);
  }
  engine::SceneObject* victim = nullptr;
};

class ApplicationCallbacks : public testsupport::EngineTest {};

TEST_F(ApplicationCallbacks, ReachActiveEnabledComponentsOnly) {
  std::vector<std::string> seen;
  auto* a = engine::SceneObject::Create("A")->AddComponent<AppWatcher>();
  auto* b = engine::SceneObject::Create("B")->AddComponent<AppWatcher>();
  auto* off = engine::SceneObject::Create("Off")->AddComponent<AppWatcher>();
  a->seen = b->seen = off->seen = &seen;
  off->Owner().SetActive(false);
  // A's quit callback will destroy B's object while the broadcast is still running.
  a->victim = &b->Owner();
  engine::Engine::SendApplicationPause(true);
  engine::Engine::SendApplicationFocus(false);
  // Two entries for each broadcast come from A and B; the component on the inactive object adds
  // none.
  EXPECT_EQ(seen, (std::vector<std::string>{"pause", "pause", "blur", "blur"}));
  seen.clear();
  engine::Engine::SendApplicationQuit();
  // Just one "quit": A is called first and destroys B, which must then be skipped.
  EXPECT_EQ(seen, (std::vector<std::string>{"quit"}));
}

}  // namespace
