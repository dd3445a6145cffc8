/*
 * Tests how observables store a value and announce its changes, using a small view model attached
 * to a scene object. The fixture makes a new panel before each test, and Record() turns the
 * notifications of a handler into strings in `events`, so that comparing the list checks content
 * and order together. Where a Set only prepares the state, listeners are added after it, which
 * keeps its notifications out of the result.
 */
#include "foundation/observable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "foundation/bool_observable.h"
#include "foundation/color_observable.h"
#include "foundation/enum_observable.h"
#include "foundation/float_observable.h"
#include "foundation/int_observable.h"
#include "foundation/observable_behaviour.h"
#include "foundation/sprite_observable.h"
#include "foundation/string_observable.h"
#include "tests/support/engine_fixture.h"

namespace Core::PropertyBindingSystem {
namespace {

using Listener = PropertyChangedEventHandler::Listener;

// A view model whose setters follow the system's one pattern.
class Panel : public ObservableBehaviour {
 public:
  // Both names are normalised on construction, to "Title" and "Count".
  StringObservable title{"title"};
  IntObservable count{"_count"};

  // Returning the result of Set tells the caller whether the value changed; the empty braces mean
  // no local listeners.
  bool SetTitle(const std::string& value) { return title.Set(this, value, PropertyChanged(), {}); }
};

class ObservableTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // SetUp runs before each test, but a function-local static is initialised once, so the type is
    // registered a single time per process.
    static const bool registered = [] {
      engine::TypeRegistry::Register<Panel>("Tests.Observables.Panel")
          .BaseType<ObservableBehaviour>();
      return true;
    }();
    (void)registered;
    panel = engine::SceneObject::Create("Panel")->AddComponent<Panel>();
  }

  // Records every notification of `handler` as "name=value" or "name" (no value).
  void Record(PropertyChangedEventHandler& handler, const std::string& tag = {}) {
    // The listener captures `this`, so a recorded handler must not raise once the fixture is gone.
    // The tag is copied because the argument may be a temporary.
    handler.AddListener(Listener([this, tag](engine::Object*, const PropertyChangedEventArgs& a) {
      events.push_back(tag + a.PropertyName() + (a.HasValue() ? "=" + a.Value().ToString() : ""));
    }));
  }

  // Set anew by SetUp; the fixture itself does not delete it.
  Panel* panel = nullptr;
  std::vector<std::string> events;
};

// Dependent "A" is added twice but announced once. Dependents are announced without a value, so
// they are recorded as bare names, and the null entry among the local listeners is skipped.
TEST_F(ObservableTest, ChangeNotifiesTypedListenersThenOwnerThenDependentsThenLocalListeners) {
  StringObservable x("X");
  x.AddDependentProperty("A").AddDependentProperty("B").AddDependentProperty("A");
  x.OnChanged().AddListener([this](std::string v) { events.push_back("typed:" + v); });
  Record(*panel->PropertyChanged());

  bool changed = x.Set(
      panel, "new", panel->PropertyChanged(),
      {[this] { events.push_back("local1"); }, nullptr, [this] { events.push_back("local2"); }});

  EXPECT_TRUE(changed);
  EXPECT_EQ(events, (std::vector<std::string>{"typed:new", "X=new", "A", "B", "local1", "local2"}));
}

// The first Set stores 3 before anything listens. The second brings the same 3, so it returns
// false and reaches neither the typed, the owner's nor the local listeners.
TEST_F(ObservableTest, EqualValueRaisesNothingAtAll) {
  IntObservable x("X");
  x.AddDependentProperty("A");
  ASSERT_TRUE(x.Set(panel, 3, panel->PropertyChanged(), {}));
  x.OnChanged().AddListener([this](int) { events.push_back("typed"); });
  Record(*panel->PropertyChanged());

  EXPECT_FALSE(x.Set(panel, 3, panel->PropertyChanged(), {[this] { events.push_back("local"); }}));
  EXPECT_TRUE(events.empty());
}

// The handler passed to the first Set is kept: the second Set passes b, yet its notification "X=2"
// still goes to a.
TEST_F(ObservableTest, FirstHandlerStaysForEveryLaterSet) {
  PropertyChangedEventHandler a;
  PropertyChangedEventHandler b;
  Record(a, "A:");
  Record(b, "B:");
  IntObservable x("X");
  x.Set(panel, 1, &a, {});
  x.Set(panel, 2, &b, {});
  EXPECT_EQ(events, (std::vector<std::string>{"A:X=1", "A:X=2"}));
}

// In "__hidden" only the first underscore goes, and the second has no upper case, which leaves
// "_hidden"; "9lives" stays as it is for the same reason. Names that are blank after trimming, or
// a lone underscore, must throw.
TEST_F(ObservableTest, NamesAreNormalised) {
  struct Case {
    const char* given;
    const char* expected;
  };
  for (const Case& c :
       {Case{" title ", "Title"}, Case{"_isRunning", "IsRunning"}, Case{"__hidden", "_hidden"},
        Case{"9lives", "9lives"}, Case{"Title", "Title"}, Case{"x", "X"}}) {
    EXPECT_EQ(BoolObservable(c.given).PropertyName(), c.expected) << c.given;
  }
  for (const char* bad : {"", "   ", "_", " _ "}) {
    EXPECT_THROW(BoolObservable{bad}, ArgumentException) << "'" << bad << "'";
  }
}

// Unlike the constructor, this overload does not capitalise: " title " becomes "title". The name
// "other" in the second call is ignored, but its value is still stored and announced.
TEST_F(ObservableTest, NameTakingSetOnlyTrimsAndKeepsTheFirstName) {
  IntObservable x;
  Record(*panel->PropertyChanged());
  EXPECT_TRUE(x.Set(panel, " title ", 1, panel->PropertyChanged()));
  EXPECT_TRUE(x.Set(panel, "other", 2, panel->PropertyChanged()));
  EXPECT_EQ(x.PropertyName(), "title");
  EXPECT_EQ(events, (std::vector<std::string>{"title=1", "title=2"}));
}

// The value is still stored and announced to typed listeners, while the missing handler and the
// missing owner are each logged as an error, in that order.
TEST_F(ObservableTest, ValueSetterWithoutOwnerOrHandlerReachesOnlyTypedListeners) {
  IntObservable x("X");
  x.OnChanged().AddListener([this](int v) { events.push_back("typed:" + std::to_string(v)); });
  x.SetValue(4);
  EXPECT_EQ(events, (std::vector<std::string>{"typed:4"}));
  ASSERT_EQ(log.Count(engine::LogLevel::Error), 2);
  std::vector<std::string> errors;
  for (const auto& line : log.Lines())
    if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
  EXPECT_NE(errors[0].find("PropertyChangedEventHandler is null"), std::string::npos);
  EXPECT_NE(errors[1].find("Owner is null"), std::string::npos);
}

// Each AddChangeListener call runs the listener at once with the current value, so two adds give
// two calls. The next Set adds just one more, from 2 to 3, which proves that the listener was
// registered once.
TEST_F(ObservableTest, AddChangeListenerRegistersOnceAndCallsAtOnce) {
  IntObservable x("X");
  x.Set(panel, 7, panel->PropertyChanged(), {});
  int calls = 0;
  int last = 0;
  SceneAction<int> listener(panel, "OnX", [&](int v) {
    ++calls;
    last = v;
  });
  x.AddChangeListener(listener);
  x.AddChangeListener(listener);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(last, 7);
  x.Set(panel, 8, panel->PropertyChanged(), {});
  EXPECT_EQ(calls, 3);
  x.RemoveChangeListener(listener);
  x.Set(panel, 9, panel->PropertyChanged(), {});
  EXPECT_EQ(calls, 3);
}

// Under plain comparison NaN differs from itself, so setting it again would count as a change.
// Going from -0 to 0 is no change, so the stored value keeps its sign bit, which signbit checks
// because == cannot tell the two apart.
TEST_F(ObservableTest, FloatEqualityTreatsNaNAsEqualAndSignedZerosAsEqual) {
  FloatObservable x("X");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(x.Set(panel, nan, panel->PropertyChanged(), {}));
  EXPECT_FALSE(x.Set(panel, nan, panel->PropertyChanged(), {}));
  EXPECT_TRUE(x.Set(panel, -0.0f, panel->PropertyChanged(), {}));
  EXPECT_FALSE(x.Set(panel, 0.0f, panel->PropertyChanged(), {}));
  EXPECT_TRUE(std::signbit(x.Value()));
}

// The colour starts equal to the first value set, so that Set reports no change; a different alpha
// alone is enough for one. Sprites compare by pointer, so the copy b counts as a change although
// its content matches a.
TEST_F(ObservableTest, ColorAndSpriteEquality) {
  ColorObservable color("Tint", engine::Color(1, 0, 0, 1));
  EXPECT_FALSE(color.Set(panel, engine::Color(1, 0, 0, 1), panel->PropertyChanged(), {}));
  EXPECT_TRUE(color.Set(panel, engine::Color(1, 0, 0, 0.5f), panel->PropertyChanged(), {}));

  SpriteObservable sprite("Icon");
  auto a = std::make_shared<engine::Sprite>(engine::Sprite{"icon", {}, {}, {}});
  auto b = std::make_shared<engine::Sprite>(*a);  // looks the same, is another asset
  EXPECT_TRUE(sprite.Set(panel, a, panel->PropertyChanged(), {}));
  EXPECT_FALSE(sprite.Set(panel, a, panel->PropertyChanged(), {}));
  EXPECT_TRUE(sprite.Set(panel, b, panel->PropertyChanged(), {}));
}

// HasValue() tells "changed to null" apart from "changed, value not given"; a listener that looked
// only at IsNone() could miss the difference.
TEST_F(ObservableTest, NotificationWithNullValueHasValueUnlikeValueLessOne) {
  PropertyChangedEventArgs withNull("A", nullptr);
  PropertyChangedEventArgs without("A");
  EXPECT_TRUE(withNull.HasValue());
  EXPECT_TRUE(withNull.Value().IsNone());
  EXPECT_FALSE(without.HasValue());
  EXPECT_EQ(without.ToString(), "EventArgs :A");

  // A sprite observable cleared to none notifies with a (null) value.
  SpriteObservable sprite("Icon");
  // A sprite must be set first, since going from null to null would be no change and would raise
  // nothing.
  sprite.Set(panel, std::make_shared<engine::Sprite>(), panel->PropertyChanged(), {});
  std::vector<bool> hasValue;
  panel->PropertyChanged()->AddListener(
      Listener([&](engine::Object*, const PropertyChangedEventArgs& a) {
        hasValue.push_back(a.HasValue() && a.Value().IsNone());
      }));
  sprite.Set(panel, nullptr, panel->PropertyChanged(), {});
  EXPECT_EQ(hasValue, std::vector<bool>{true});
}

// Each refused call must throw before storing anything, so x still holds 1 at the end.
TEST_F(ObservableTest, MisuseOfSetFailsAndKeepsTheValue) {
  IntObservable x("X");
  x.Set(panel, 1, panel->PropertyChanged(), {});
  try {
    x.Set(nullptr, 2, panel->PropertyChanged(), {});
    FAIL() << "no error";
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "source");
    EXPECT_STREQ(e.what(), "A null object cannot be the source for a change");
  }
  try {
    // x already keeps a handler from its first Set, so a missing handler is tested on a fresh
    // observable.
    IntObservable fresh("X");
    fresh.Set(panel, 2, nullptr, {});
    FAIL() << "no error";
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "changedEventHandler");
  }
  EXPECT_THROW(x.Set(nullptr, "X", 2, panel->PropertyChanged()), ArgumentNullException);
  EXPECT_THROW(x.Set(panel, "", 2, panel->PropertyChanged()), ArgumentNullException);
  EXPECT_EQ(x.Value(), 1);
}

// The missing name is an exception while there is no owner, and the value stays 0. Once
// TriggerPropertyChanged has supplied an owner, the same Set succeeds and the problem is only
// logged.
TEST_F(ObservableTest, UnnamedObservableFailsWithoutOwnerAndLogsWithOne) {
  IntObservable x;
  EXPECT_THROW(x.Set(panel, 1, panel->PropertyChanged(), {}), InvalidOperationException);
  EXPECT_EQ(x.Value(), 0);

  x.TriggerPropertyChanged(panel);  // now it has a live owner
  // Drops what the trigger logged, so the check below sees only the messages of the Set.
  log.Clear();
  EXPECT_TRUE(x.Set(panel, 1, panel->PropertyChanged(), {}));
  EXPECT_TRUE(log.Contains("PropertyName not set!"));
}

// The throwing listener was added before the recording one, so the recorder hears neither "X" nor
// the dependent "A", and the local listener does not run. The value was stored before the raising
// began and is not rolled back.
TEST_F(ObservableTest, FailingListenerEndsTheRaisingAndReachesTheCaller) {
  IntObservable x("X");
  x.AddDependentProperty("A");
  panel->PropertyChanged()->AddListener(
      Listener([](engine::Object*, const PropertyChangedEventArgs& a) {
        if (a.PropertyName() == "X") throw std::runtime_error("listener failed");
      }));
  Record(*panel->PropertyChanged());
  bool localRan = false;
  EXPECT_THROW(x.Set(panel, 1, panel->PropertyChanged(), {[&] { localRan = true; }}),
               std::runtime_error);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(localRan);
  EXPECT_EQ(x.Value(), 1);
}

TEST_F(ObservableTest, DestroyedOwnerIsReplacedBySource) {
  auto* first = engine::SceneObject::Create("First")->AddComponent<Panel>();
  IntObservable x("X");
  // The handler comes from panel, not from first, because x keeps it and it has to outlive the
  // destroyed owner.
  x.Set(first, 1, panel->PropertyChanged(), {});
  EXPECT_EQ(x.PropertyOwner(), first);
  engine::Engine::Step(0.02f);
  engine::Destroy(first);
  engine::Engine::Step(0.02f);

  std::vector<engine::Object*> senders;
  panel->PropertyChanged()->AddListener(
      Listener([&](engine::Object* s, const PropertyChangedEventArgs&) { senders.push_back(s); }));
  x.Set(panel, 2, panel->PropertyChanged(), {});
  EXPECT_EQ(x.PropertyOwner(), panel);
  EXPECT_EQ(senders, std::vector<engine::Object*>{panel});
}

// The Ref is made while the component is alive, so Set gets a reference to a destroyed object.
// That is a warning and not the exception a null source causes; the value is stored, but without
// an owner only typed listeners are told.
TEST_F(ObservableTest, DestroyedSourceIsWarnedAboutAndOnlyTypedListenersHear) {
  auto* doomed = engine::SceneObject::Create("Doomed")->AddComponent<Panel>();
  engine::Ref<engine::Object> source(doomed);
  engine::Destroy(&doomed->Owner());
  engine::Engine::Step(0.02f);
  // A local handler does not depend on the destroyed component, so it can still show that nothing
  // was raised.
  PropertyChangedEventHandler handler;
  Record(handler);
  IntObservable x("X");
  int typed = 0;
  x.OnChanged().AddListener([&](int) { ++typed; });
  EXPECT_TRUE(x.Set(source, 1, &handler, {}));
  EXPECT_EQ(typed, 1);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Object might be destroyed"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Owner is null"), 1);
}

// The trigger announces the stored 5 again without a new value being set.
TEST_F(ObservableTest, TriggerPropertyChangedNotifiesAnUnchangedValue) {
  IntObservable x("X");
  x.Set(panel, 5, panel->PropertyChanged(), {});
  Record(*panel->PropertyChanged());
  x.TriggerPropertyChanged(panel);
  EXPECT_EQ(events, std::vector<std::string>{"X=5"});
}

// The second SetTitle brings an equal text, so one event is recorded for two calls.
TEST_F(ObservableTest, SetterPatternOnViewModel) {
  Record(*panel->PropertyChanged());
  EXPECT_TRUE(panel->SetTitle("Bridge"));
  EXPECT_FALSE(panel->SetTitle("Bridge"));
  EXPECT_EQ(panel->title.Value(), "Bridge");
  EXPECT_EQ(panel->count.PropertyName(), "Count");
  EXPECT_EQ(events, std::vector<std::string>{"Title=Bridge"});
}

// 5000000000 does not fit in 32 bits, so a narrowing anywhere on the way to the listener would
// change it.
enum class Mood : std::int64_t { Calm = 1, Angry = 5000000000 };

TEST_F(ObservableTest, EnumObservableCarries64BitValuesAndRefusesNonEnums) {
  EXPECT_THROW(EnumObservable("Mood", EnumType::Of<int>()), ArgumentException);
  EnumObservable mood("Mood", EnumType::Of<Mood>());
  std::vector<engine::Value> values;
  panel->PropertyChanged()->AddListener(Listener(
      [&](engine::Object*, const PropertyChangedEventArgs& a) { values.push_back(a.Value()); }));
  EXPECT_TRUE(mood.Set(panel, Mood::Angry, panel->PropertyChanged(), {}));
  ASSERT_EQ(values.size(), 1u);
  ASSERT_TRUE(values[0].Is<std::int64_t>());
  EXPECT_EQ(values[0].Get<std::int64_t>(), 5000000000LL);
  EXPECT_EQ(mood.As<Mood>(), Mood::Angry);
}

// The copy takes over the text "Galley", but listeners on the old panel must not hear changes of
// the copy. The tags show which handler raised the event.
TEST_F(ObservableTest, CopiedViewModelKeepsValuesButHasItsOwnHandler) {
  panel->SetTitle("Galley");
  auto* copy = engine::Instantiate(panel->Owner())->GetComponent<Panel>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->title.Value(), "Galley");
  Record(*panel->PropertyChanged(), "old:");
  Record(*copy->PropertyChanged(), "new:");
  copy->SetTitle("Mess");
  EXPECT_EQ(events, std::vector<std::string>{"new:Title=Mess"});
}

}  // namespace
}  // namespace Core::PropertyBindingSystem
