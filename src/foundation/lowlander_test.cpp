/*
 * Drives the singleton lookup, wake, hand-over and destruction rules with small probe components
 * whose hooks count their calls in static members. The tests place instances directly or through
 * an additively loaded scene, then check the slot, the counters and the captured log. Direct
 * placement wakes a component inside AddComponent, while a built scene wakes its objects after all
 * of them exist, which is what lets a lookup run before the service has woken. Destruction is
 * deferred, so tests call Engine::Step before they look at what is gone. SetUp has to clear the
 * static state because it outlives each test.
 */
#include "foundation/lowlander.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/type_registry.h"
#include "foundation/execute.h"
#include "foundation/highlander.h"
#include "foundation/highlander_debug.h"
#include "tests/support/engine_fixture.h"

namespace Core::Utilities {
namespace {

using engine::LogLevel;
using engine::Scene;
using engine::SceneObject;
using engine::Scenes;

// Kept in a static member of each probe class rather than in the instance, so the totals stay
// readable after an instance is destroyed and add up over several instances.
struct Counters {
  int awakes = 0;
  int starts = 0;
  int destroys = 0;
  int merges = 0;
  // Assigning from empty braces builds a fresh object, so a counter added later is reset too as
  // long as it has a default initializer.
  void Reset() { *this = {}; }
};

// Does not override IsTransient(); the hand-over tests depend on the inherited answer being true,
// so that a newcomer replaces the registered instance.
class TransientService : public Highlander<TransientService> {
 public:
  static inline Counters counters;
  static inline bool destroyWholeObject = false;
  int data = 0;
  // Starts at -1 and not 0, because 0 is the default of data and a merge from an untouched
  // instance would otherwise look like no merge.
  int mergedData = -1;

  void OnAwake() override { ++counters.awakes; }
  void OnStart() override { ++counters.starts; }
  void OnOnDestroy() override { ++counters.destroys; }
  // Runs on the newcomer. The old instance is condemned only after this hook returns, so reading
  // its data here is valid.
  void OnMergeData(TransientService& other) override {
    ++counters.merges;
    mergedData = other.data;
  }
  // Read at the moment of the hand-over, so a test can choose the mode by setting the static flag
  // before it creates the newcomer.
  bool DestroyObjectOnDuplicate() const override { return destroyWholeObject; }
};

class PersistentService : public Highlander<PersistentService> {
 public:
  static inline Counters counters;
  // Turns around the duplicate rule: the registered instance stays and the newcomer is destroyed.
  // It also makes Initialize() mark the root object to survive scene loads.
  bool IsTransient() const override { return false; }
  void OnAwake() override { ++counters.awakes; }
  void OnOnDestroy() override { ++counters.destroys; }
};

// Registered on its base's singleton: found as the base's instance.
class BaseService : public Highlander<BaseService> {};
// Inherits the singleton logic with T = BaseService, so it shares the base's slot and has none of
// its own.
class DerivedService : public BaseService {};

// Asks for its own instance while it wakes, inside the lookup that creates it.
class SelfAskingService : public Highlander<SelfAskingService> {
 public:
  SelfAskingService* seenInWake = nullptr;
  // Initialize() has filled the slot before this hook runs, and the lock is re-entrant, so the
  // nested lookup neither deadlocks nor creates a second object.
  void OnAwake() override { seenInWake = &Instance(); }
};

// Looks up the transient service while its scene wakes.
class Client : public engine::Component {
 public:
  TransientService* found = nullptr;
  void Awake() override { found = &TransientService::Instance(); }
};

// Runs during static initialization, so the names are in place before the tests use them. The full
// name becomes part of a created object's name, and the short name appears in the lookup's log
// lines.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<TransientService>("Tests.Singletons.TransientService");
  engine::TypeRegistry::Register<PersistentService>("Tests.Singletons.PersistentService");
  engine::TypeRegistry::Register<BaseService>("Tests.Singletons.BaseService");
  engine::TypeRegistry::Register<DerivedService>("Tests.Singletons.DerivedService");
  engine::TypeRegistry::Register<SelfAskingService>("Tests.Singletons.SelfAskingService");
  engine::TypeRegistry::Register<Client>("Tests.Singletons.Client");
  return true;
}();

class SingletonTest : public testsupport::EngineTest {
 protected:
  // The counters and the flag are static and would carry over from the previous test in the same
  // process.
  void SetUp() override {
    EngineTest::SetUp();
    TransientService::counters.Reset();
    TransientService::destroyWholeObject = false;
    PersistentService::counters.Reset();
  }

  // A scene built like a loaded one: its objects wake after all were made.
  static Scene& LoadBuiltScene(const std::string& name, Scenes::SceneBuilder builder) {
    // Additive loading leaves the scenes a test made earlier in place. Callers read the locals
    // their builder lambda assigned as soon as this returns, so the builder must have run by then.
    Scenes::RegisterBuilder(name, std::move(builder));
    Scenes::LoadScene(name, engine::LoadSceneMode::Additive);
    return *Scenes::GetSceneByName(name);
  }

  static SceneObject* FindByName(const std::string& name) {
    SceneObject* found = nullptr;
    Scenes::ForEachObject(
        [&](SceneObject& o) {
          // The first match is kept and later objects of the same name are ignored; the result is
          // null when there is none.
          if (!found && o.Name() == name) found = &o;
        },
        true);
    return found;
  }
};

TEST_F(SingletonTest, FirstLookupCreatesNamedObjectOnceAndLaterLookupsReuseIt) {
  TransientService& first = TransientService::Instance();

  EXPECT_EQ(first.Owner().Name(), "[Highlander] Tests.Singletons.TransientService");
  // The wake step runs inside AddComponent, so it is already counted when the lookup returns,
  // without a frame step.
  EXPECT_EQ(TransientService::counters.awakes, 1);
  EXPECT_EQ(
      log.Count(LogLevel::Message,
                "[Highlander] An instance of Tests.Singletons.TransientService is needed in "
                "the scene,\nso '[Highlander] Tests.Singletons.TransientService' was created."),
      1);
  // Drops the creation message so that the empty log below speaks for the second lookup alone.
  log.Clear();

  TransientService& second = TransientService::Instance();
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(TransientService::counters.awakes, 1);
  EXPECT_TRUE(log.Lines().empty());

  // The start hook waits for a frame, unlike the wake hook, so it is checked after a step.
  engine::Engine::Step(0.1f);
  EXPECT_EQ(TransientService::counters.starts, 1);
}

TEST_F(SingletonTest, FirstWakeCreatesTheDebugSwitchNamedAfterItsFullTypeAndLoggingStaysOff) {
  TransientService::Instance();

  // Searched by name before HighlanderDebug::Instance() is called, since that call would create
  // the object itself and the check would prove nothing about the service's wake.
  SceneObject* debugObject = FindByName("[Highlander] Core.Utilities.HighlanderDebug");
  ASSERT_NE(debugObject, nullptr);
  ASSERT_TRUE(HighlanderDebug::Exists());
  EXPECT_EQ(&HighlanderDebug::Instance().Owner(), debugObject);
  EXPECT_FALSE(HighlanderDebug::Instance().IsDebugEnabled());
  EXPECT_FALSE(log.Contains(".Awake()"));
}

TEST_F(SingletonTest, DebugSwitchLogsWakeAndInitializeOnce) {
  // The switch is created and turned on before the service exists; otherwise the service's wake
  // would pass unlogged.
  HighlanderDebug::Instance().SetIsDebugEnabled(true);
  log.Clear();

  TransientService::Instance();

  EXPECT_EQ(log.Count(LogLevel::Message, "TransientService.Awake()"), 1);
  // The count stays at one even if Initialize() is called again, because its flag makes a repeated
  // call return before it logs.
  EXPECT_EQ(log.Count(LogLevel::Message, "TransientService.Initialize()"), 1);
}

TEST_F(SingletonTest, LookupReturnsTheRegisteredInstancePlacedInAScene) {
  Scene& scene = Scenes::CreateScene("Placed");
  // The object is active, so AddComponent wakes the component at once and the wake registers it.
  // The lookup then returns from the slot without searching or logging.
  auto* placed = SceneObject::Create("Service", &scene)->AddComponent<TransientService>();
  log.Clear();

  EXPECT_EQ(&TransientService::Instance(), placed);
  EXPECT_FALSE(log.Contains("[Highlander]"));
}

TEST_F(SingletonTest, LookupDuringASceneWakeFindsTheActiveInstanceNotYetWoken) {
  Client* client = nullptr;
  TransientService* service = nullptr;
  LoadBuiltScene("Wake", [&](Scene& scene) {
    // Made before the service so that its wake, and the lookup in it, come while the service has
    // not woken yet.
    client = SceneObject::Create("Client", &scene)->AddComponent<Client>();
    service = SceneObject::Create("Service", &scene)->AddComponent<TransientService>();
  });

  EXPECT_EQ(client->found, service);
  EXPECT_EQ(&TransientService::Instance(), service);
  // A fallback object would carry this name; its absence shows that the lookup found the placed
  // service instead of creating one.
  EXPECT_EQ(FindByName("[Highlander] Tests.Singletons.TransientService"), nullptr);
  EXPECT_EQ(TransientService::counters.awakes, 1);  // its own wake, later in the same load
}

TEST_F(SingletonTest, InactiveInstanceIsReturnedUnwokenAndReported) {
  TransientService* hidden = nullptr;
  LoadBuiltScene("Hidden", [&](Scene& scene) {
    SceneObject* holder = SceneObject::Create("Holder", &scene);
    holder->SetActive(false);
    // The child itself is not switched off; it is inactive through its parent. The search for
    // active objects misses it, the walk through the loaded scenes finds it, and
    // activeInHierarchy() being false triggers the report.
    hidden = SceneObject::CreateChild("Hidden", *holder)->AddComponent<TransientService>();
  });
  log.Clear();

  EXPECT_EQ(&TransientService::Instance(), hidden);
  // Registering an instance does not wake it, so a caller can receive a service whose OnAwake has
  // not run.
  EXPECT_EQ(TransientService::counters.awakes, 0);
  EXPECT_FALSE(hidden->HasWoken());
  EXPECT_EQ(log.Count(LogLevel::Message,
                      "[Highlander] Located TransientService. It is not active in hierarchy."),
            1);
  EXPECT_FALSE(log.Contains("An instance of"));
}

TEST_F(SingletonTest, SeveralInactiveInstancesAcrossScenesAreListedAndTheFirstIsTaken) {
  TransientService* first = nullptr;
  LoadBuiltScene("One", [&](Scene& scene) {
    SceneObject* o = SceneObject::Create("FirstHolder", &scene);
    o->SetActive(false);
    first = o->AddComponent<TransientService>();
  });
  LoadBuiltScene("Two", [&](Scene& scene) {
    SceneObject* o = SceneObject::Create("SecondHolder", &scene);
    o->SetActive(false);
    o->AddComponent<TransientService>();
  });
  log.Clear();

  // The walk goes through the scenes by index and the first hit is taken, here the one from scene
  // One. Both holders are inactive, so the later check for several active instances finds none and
  // destroys nothing.
  EXPECT_EQ(&TransientService::Instance(), first);
  EXPECT_EQ(log.Count(LogLevel::Error, "Detected more than one TransientService!"), 1);
  // The log numbers the instances from 1, while the list of found ones is indexed from 0.
  EXPECT_EQ(log.Count(LogLevel::Error, "Instance nr. 1 is attached to FirstHolder"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "Instance nr. 2 is attached to SecondHolder"), 1);
}

TEST_F(SingletonTest, TwoActiveUnregisteredInstancesAreCutDownToOne) {
  TransientService* a = nullptr;
  TransientService* b = nullptr;
  engine::Ref<TransientService> firstFound;
  LoadBuiltScene("Crowded", [&](Scene& scene) {
    // Its lookup during the load meets two active services, neither registered, which leads to the
    // branch that keeps one and condemns the rest.
    SceneObject::Create("Client", &scene)->AddComponent<Client>();
    a = SceneObject::Create("A", &scene)->AddComponent<TransientService>();
    b = SceneObject::Create("B", &scene)->AddComponent<TransientService>();
  });
  // Taken before the frame step, because a plain pointer to the destroyed service could not be
  // tested afterwards.
  engine::Ref<TransientService> refA(a), refB(b);
  EXPECT_EQ(log.Count(LogLevel::Error, "there should never be more than 1 Highlander!"), 1);

  engine::Engine::Step(0.1f);

  // The two flags add up as integers, 1 + 0 or 0 + 1, so the test does not fix which of the two
  // survives.
  EXPECT_EQ(refA.Alive() + refB.Alive(), 1);
  EXPECT_EQ(Scenes::FindObjectsOfType<TransientService>().size(), 1u);
}

// One way of handing over: destroying just the old component, or the whole object it sits on.
struct HandOverCase {
  const char* name;
  bool destroyWholeObject;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const HandOverCase& c, std::ostream* os) { *os << c.name; }

class TransientHandOverTest : public SingletonTest,
                              public testing::WithParamInterface<HandOverCase> {};

TEST_P(TransientHandOverTest, NewSceneInstanceTakesOverAndTheOldOneGoesWithoutItsDestroyHook) {
  TransientService::destroyWholeObject = GetParam().destroyWholeObject;
  Scene& first = Scenes::CreateScene("First");
  // Wakes and registers here, so the scene loaded below brings a second instance to an occupied
  // slot.
  auto* old = SceneObject::Create("OldService", &first)->AddComponent<TransientService>();
  old->data = 7;
  engine::Ref<TransientService> oldRef(old);
  engine::Ref<SceneObject> oldObject(&old->Owner());

  TransientService* newcomer = nullptr;
  LoadBuiltScene("Second", [&](Scene& scene) {
    newcomer = SceneObject::Create("NewService", &scene)->AddComponent<TransientService>();
  });

  EXPECT_EQ(&TransientService::Instance(), newcomer);
  // The 7 set on the old instance arrives through OnMergeData, which ran while that instance was
  // still alive.
  EXPECT_EQ(newcomer->mergedData, 7);
  EXPECT_EQ(TransientService::counters.merges, 1);
  EXPECT_TRUE(oldRef.Alive());  // destruction waits for the end of the frame

  engine::Engine::Step(0.1f);

  EXPECT_FALSE(oldRef.Alive());
  // With ComponentOnly the old object remains without its service; with WholeObject it goes as
  // well.
  EXPECT_EQ(oldObject.Alive(), !GetParam().destroyWholeObject);
  // The slot already points to the newcomer when the old instance is destroyed, so its OnDestroy
  // takes the duplicate branch, which does not call OnOnDestroy.
  EXPECT_EQ(TransientService::counters.destroys, 0);
  EXPECT_EQ(&TransientService::Instance(), newcomer);
}

// The last argument turns the case name into the test name suffix, so names must be unique and
// hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Modes, TransientHandOverTest,
                         testing::Values(HandOverCase{"ComponentOnly", false},
                                         HandOverCase{"WholeObject", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SingletonTest, DebugSwitchReportsHandOverAndDuplicates) {
  HighlanderDebug::Instance().SetIsDebugEnabled(true);
  Scene& scene = Scenes::CreateScene("Debugged");
  SceneObject::Create("Old", &scene)->AddComponent<TransientService>();
  // Wakes at once and replaces Old, which gives the one hand-over counted below. Old logs its
  // duplicate warning when the frame step destroys it.
  SceneObject::Create("New", &scene)->AddComponent<TransientService>();
  PersistentService::Instance();
  SceneObject::Create("Second", &scene)->AddComponent<PersistentService>();
  engine::Engine::Step(0.1f);

  EXPECT_EQ(log.Count(LogLevel::Message, "TransientService.HandleDuplicateInstance"), 1);
  EXPECT_EQ(log.Count(LogLevel::Message, "Destroying old highlander: TransientService"), 1);
  EXPECT_EQ(
      log.Count(LogLevel::Warning, "Duplicate TransientService instance destroyed at runtime."), 1);
  // The s after PersistentService belongs to the message, which appends it to the class name.
  EXPECT_EQ(log.Count(LogLevel::Warning,
                      "Non-transient PersistentServices must be destroyed explicitly before "
                      "spawning a new instance"),
            1);
}

TEST_F(SingletonTest, LaterDuplicateOfNonTransientDestroysItsOwnObjectAfterItsWakeHook) {
  PersistentService& original = PersistentService::Instance();
  Scene& scene = Scenes::CreateScene("Later");
  SceneObject* duplicateObject = SceneObject::Create("Duplicate", &scene);
  duplicateObject->AddComponent<PersistentService>();
  engine::Ref<SceneObject> duplicateRef(duplicateObject);

  // One wake for the original and one for the duplicate: OnAwake also runs on an instance that has
  // just been condemned, so such a hook must tolerate that.
  EXPECT_EQ(PersistentService::counters.awakes, 2);
  engine::Engine::Step(0.1f);

  EXPECT_FALSE(duplicateRef.Alive());
  EXPECT_EQ(&PersistentService::Instance(), &original);
  // The duplicate never held the slot, so its destruction does not reach OnOnDestroy.
  EXPECT_EQ(PersistentService::counters.destroys, 0);
}

TEST_F(SingletonTest, NonTransientSurvivesASingleSceneLoad) {
  Scenes::CreateScene("Start");
  PersistentService& original = PersistentService::Instance();
  Scenes::RegisterBuilder("Next", [](Scene&) {});

  // Called without Additive, so this load replaces Start; the original lives on because
  // Initialize() marked its root object.
  Scenes::LoadScene("Next");

  ASSERT_TRUE(PersistentService::Exists());
  EXPECT_EQ(&PersistentService::Instance(), &original);
  EXPECT_EQ(original.Owner().GetScene(), &Scenes::PersistentScene());
}

TEST_F(SingletonTest, NonTransientBelowARootMarksTheRootAndWarns) {
  Scene& scene = Scenes::CreateScene("Nested");
  SceneObject* root = SceneObject::Create("Root", &scene);
  // The survival mark applies to root objects, so Root is moved with the child below it, and a
  // warning tells that more than the service's own object was kept.
  SceneObject::CreateChild("Child", *root)->AddComponent<PersistentService>();

  EXPECT_EQ(root->GetScene(), &Scenes::PersistentScene());
  EXPECT_EQ(log.Count(LogLevel::Warning, "PersistentService.Immortalize"), 1);
}

TEST_F(SingletonTest, DestroyingTheRegisteredSchedulerEmptiesTheSlotAndWarns) {
  Execute& first = Execute::Instance();
  engine::Ref<Execute> firstRef(&first);
  engine::Destroy(&first.Owner());
  EXPECT_TRUE(Execute::Exists());  // until the end of the frame

  engine::Engine::Step(0.1f);

  EXPECT_FALSE(Execute::Exists());
  EXPECT_EQ(log.Count(LogLevel::Warning, "Non-transient singleton destroyed... (Execute)"), 1);
  Execute& second = Execute::Instance();
  // The reference first no longer refers to a live object here, so the comparison uses the Ref
  // taken while it was alive.
  EXPECT_NE(engine::Ref<Execute>(&second), firstRef);
  EXPECT_EQ(second.Owner().Name(), "[Highlander] Core.Utilities.Execute");
}

TEST_F(SingletonTest, SecondSchedulerDestroysItsOwnObject) {
  Execute& first = Execute::Instance();
  SceneObject* other = SceneObject::Create("Another scheduler");
  other->AddComponent<Execute>();
  engine::Ref<SceneObject> otherRef(other);

  engine::Engine::Step(0.1f);

  EXPECT_FALSE(otherRef.Alive());
  EXPECT_EQ(&Execute::Instance(), &first);
  // That warning belongs to an instance leaving the slot; the second scheduler never occupied it.
  EXPECT_FALSE(log.Contains("Non-transient singleton destroyed"));
}

TEST_F(SingletonTest, ExistsIsFalseForADestroyedInstanceAndDoesNotCreate) {
  EXPECT_FALSE(TransientService::Exists());
  EXPECT_EQ(FindByName("[Highlander] Tests.Singletons.TransientService"), nullptr);

  TransientService& service = TransientService::Instance();
  EXPECT_TRUE(TransientService::Exists());
  // Destroys without waiting for the end of the frame, so the slot is empty on the next line with
  // no step between.
  engine::DestroyImmediate(&service.Owner());
  EXPECT_FALSE(TransientService::Exists());
  EXPECT_EQ(TransientService::counters.destroys, 1);
}

TEST_F(SingletonTest, SubclassOnItsBaseSingletonAnswersTheBaseLookup) {
  // During the wake, Initialize() asks the object for a BaseService component, gets the derived
  // one and puts it in the base's slot.
  auto* derived = SceneObject::Create("Derived")->AddComponent<DerivedService>();
  EXPECT_EQ(&BaseService::Instance(), derived);
}

TEST_F(SingletonTest, WakeStepAskingForItsOwnInstanceDuringCreationGetsItself) {
  SelfAskingService& service = SelfAskingService::Instance();
  EXPECT_EQ(service.seenInWake, &service);
  // Shows that the lookup nested in the wake did not create another service.
  EXPECT_EQ(Scenes::FindObjectsOfType<SelfAskingService>().size(), 1u);
}

}  // namespace
}  // namespace Core::Utilities
