/*
 * Exercises bindings between components of real scene objects. Changes to a source reach a target
 * by property name, through an override function or by direct copying, and the fixture records the
 * target's value-carrying notifications, which tells an announced change from a silent one. Reads
 * by name go through getters registered by hand, one of which returns an unsuitable type to
 * provoke a mismatch.
 */
#include "foundation/observable_binding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "foundation/int_observable.h"
#include "foundation/observable_behaviour.h"
#include "foundation/observable_proxy.h"
#include "foundation/string_observable.h"
#include "tests/support/engine_fixture.h"

namespace Core::PropertyBindingSystem {
namespace {

using Listener = PropertyChangedEventHandler::Listener;

// A view model whose "Title" and "Count" can be read by name.
class Source : public ObservableBehaviour {
 public:
  StringObservable title{"Title"};
  IntObservable count{"Count"};
  // Set raises nothing for an equal value, so a test has to pass a new text to cause a
  // notification.
  void SetTitle(const std::string& v) { title.Set(this, v, PropertyChanged(), {}); }
  void SetCount(int v) { count.Set(this, v, PropertyChanged(), {}); }
};

// Another type with a "Title" of its own.
class OtherSource : public ObservableBehaviour {
 public:
  // A plain string raises no notifications, so a binding can get it only through the registered
  // getter.
  std::string label = "other";
};

// The observing view model.
class Target : public ObservableBehaviour {
 public:
  StringObservable title{"Title"};
  IntObservable count{"Count"};
};

void RegisterTypes() {
  // The fixture runs this before each test; the static makes the registration happen once per
  // process.
  static const bool registered = [] {
    engine::PropertyInfo title{"Title",
                               "String",
                               false,
                               true,
                               [](const engine::Object* o) {
                                 // The cast is unchecked, so it relies on the binding using this
                                 // getter only for senders of type Source.
                                 return engine::Value(static_cast<const Source*>(o)->title.Value());
                               },
                               {}};
    engine::PropertyInfo count{
        "Count",
        "String",
        false,
        true,
        [](const engine::Object* o) {
          // Deliberately the wrong type for an int observer.
          return engine::Value(std::to_string(static_cast<const Source*>(o)->count.Value()));
        },
        {}};
    engine::TypeRegistry::Register<Source>("Tests.Binding.Source")
        .BaseType<ObservableBehaviour>()
        .Property(title)
        .Property(count);
    engine::PropertyInfo otherTitle{
        "Title",
        "String",
        false,
        true,
        [](const engine::Object* o) {
          return engine::Value(static_cast<const OtherSource*>(o)->label);
        },
        {}};
    engine::TypeRegistry::Register<OtherSource>("Tests.Binding.OtherSource")
        .BaseType<ObservableBehaviour>()
        .Property(otherTitle);
    return true;
  }();
  (void)registered;
}

class ObservableBindingTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterTypes();
    source = engine::SceneObject::Create("Source")->AddComponent<Source>();
    target = engine::SceneObject::Create("Target")->AddComponent<Target>();
    target->PropertyChanged()->AddListener(
        Listener([this](engine::Object*, const PropertyChangedEventArgs& a) {
          // Entries look like "Title=Bridge". Notifications without a value are left out.
          if (a.HasValue()) heard.push_back(a.PropertyName() + "=" + a.Value().ToString());
        }));
  }
  Source* source = nullptr;
  Target* target = nullptr;
  std::vector<std::string> heard;
};

TEST_F(ObservableBindingTest, ListenToChangeSourceReadsCurrentValueAndFollowsChanges) {
  // Set before the binding exists, so only the read made by ListenTo can bring this value over.
  source->SetTitle("Bridge");
  // Gives the title its owner and handler, without which its changes would not reach `heard`.
  auto binder = target->title.AttachTo(*target);
  binder->ListenTo(*source);
  EXPECT_EQ(target->title.Value(), "Bridge");  // read through the property at once

  // This change carries its value, so it takes the route that needs no getter.
  source->SetTitle("Galley");
  EXPECT_EQ(target->title.Value(), "Galley");
  EXPECT_EQ(heard, (std::vector<std::string>{"Title=Bridge", "Title=Galley"}));

  binder->StopListenTo(*source);
  source->SetTitle("Mess");
  EXPECT_EQ(target->title.Value(), "Galley");
}

TEST_F(ObservableBindingTest, MissingPropertyIsLoggedAndLookedUpAgainNextTime) {
  // Declared before the binder, so the binder is destroyed first.
  StringObservable unknown("Unknown");
  auto binder = unknown.AttachTo(*target);
  // Subscribing raises the first notification, which accounts for the first error.
  binder->ListenTo(*source);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Property Unknown not found on event source"), 1);
  // A second error shows that the failed lookup was not remembered.
  source->PropertyChanged()->Invoke(source, PropertyChangedEventArgs("Unknown"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Property Unknown not found on event source"), 2);
}

TEST_F(ObservableBindingTest, TypeMismatchIsLoggedAndFails) {
  auto binder = target->count.AttachTo(*target);
  // The "Count" getter returns a string for an int observer, and the exception passes out through
  // the notification that ListenTo raises.
  EXPECT_THROW(binder->ListenTo(*source), InvalidCastException);
  EXPECT_TRUE(log.Contains("Type mismatch on binding (Count): source String -> destination Int32"));
}

TEST_F(ObservableBindingTest, ValueOfWrongTypeInNotificationFails) {
  auto binder = target->count.AttachTo(*target);
  // The override never reads "Count", so its unsuitable type does not matter here.
  binder->ListenTo(*source, [] { return 0; });
  binder->Unbind();
  auto strict = target->title.AttachTo(*target);
  strict->ListenTo(*source);
  // The getter for "Title" would return a fitting string; it is the carried 5 that cannot become
  // one.
  EXPECT_THROW(source->PropertyChanged()->Invoke(source, PropertyChangedEventArgs("Title", 5)),
               InvalidCastException);
}

TEST_F(ObservableBindingTest, AccessorIsRebuiltForASenderOfAnotherType) {
  auto* other = engine::SceneObject::Create("Other")->AddComponent<OtherSource>();
  source->SetTitle("Bridge");
  auto binder = target->title.AttachTo(*target);
  binder->ListenTo(*source);
  // The sender is now an OtherSource, so the getter stored for Source has to be replaced.
  binder->ListenTo(*other);
  EXPECT_EQ(target->title.Value(), "other");
  // Raised by hand and without a value: the title is still "Bridge", so setting it again would
  // notify nobody, and a carried value would bypass the getter.
  source->PropertyChanged()->Invoke(source, PropertyChangedEventArgs("Title"));
  EXPECT_EQ(target->title.Value(), "Bridge");
}

TEST_F(ObservableBindingTest, OverrideHandlerRunsOnEveryNotification) {
  int next = 10;
  auto binder = target->count.AttachTo(*target);
  binder->ListenTo(*source, [&] { return next++; });
  // The notification raised while subscribing used up 10.
  EXPECT_EQ(target->count.Value(), 10);
  // A title change triggers the count's override too, since names are not compared on this route;
  // it yields 11.
  source->SetTitle("anything");
  EXPECT_EQ(target->count.Value(), 11);
}

TEST_F(ObservableBindingTest, ListenToOtherObservableFollowsSilently) {
  source->SetCount(4);
  int typedCalls = 0;
  // Added to the event directly, because AddChangeListener would call the listener at once and
  // start the tally at 1.
  target->count.OnChanged().AddListener([&](int) { ++typedCalls; });
  auto binder = target->count.AttachTo(*target);
  binder->ListenTo(source->count);
  EXPECT_EQ(target->count.Value(), 4);
  source->SetCount(6);
  EXPECT_EQ(target->count.Value(), 6);
  // The value went from 0 to 4 to 6, yet neither the typed listener nor the owner's event heard of
  // it.
  EXPECT_EQ(typedCalls, 0);
  EXPECT_TRUE(heard.empty());

  binder->StopListenTo(source->count);
  source->SetCount(7);
  EXPECT_EQ(target->count.Value(), 6);
}

TEST_F(ObservableBindingTest, DestroyingTheBindingUnbindsIt) {
  {
    auto binder = target->title.AttachTo(*target);
    binder->ListenTo(*source);
    // Follows the same title by both routes, so that the destructor has a subscription of each
    // kind to undo.
    binder->ListenTo(source->title);
  }
  EXPECT_EQ(source->PropertyChanged()->RuntimeListenerCount(), 0);
  EXPECT_EQ(source->title.OnChanged().RuntimeListenerCount(), 0);
  source->SetTitle("Harbour");
  // The source's title was still empty while bound, so any other text here would have come through
  // a leftover listener.
  EXPECT_EQ(target->title.Value(), "");
}

TEST_F(ObservableBindingTest, BindingThroughAProxyReachesTheSubject) {
  auto* proxy = engine::SceneObject::Create("Proxy")->AddComponent<ObservableProxy>();
  EXPECT_EQ(proxy->PropertyChanged(), nullptr);
  proxy->SetSource(source);
  EXPECT_EQ(proxy->PropertyChanged(), source->PropertyChanged());
  source->SetTitle("Office");
  auto binder = target->title.AttachTo(*target);
  binder->ListenTo(*proxy);
  EXPECT_EQ(target->title.Value(), "");  // the proxy itself has no readable "Title"
  // The source raises this on the shared event with the value included, so it no longer matters
  // that the proxy has no such property.
  source->SetTitle("Workshop");
  EXPECT_EQ(target->title.Value(), "Workshop");
}

}  // namespace
}  // namespace Core::PropertyBindingSystem
