/*
 * Exercises the binding with a view model on one object and the binding on another, recording the
 * text and object events in two lists. The fixture attaches the recording listeners first; its
 * Bind helper then configures the binding, runs the frame in which Start subscribes and refreshes,
 * and empties the lists. What a test finds in them afterwards was therefore caused by its own
 * steps. A few tests build further bindings of their own to watch the events of setup and start.
 */
#include "foundation/property_binding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/culture.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/text.h"
#include "foundation/converter.h"
#include "foundation/float_observable.h"
#include "foundation/int_observable.h"
#include "foundation/observable_behaviour.h"
#include "foundation/string_observable.h"
#include "tests/support/engine_fixture.h"

namespace Core::PropertyBindingSystem {
namespace {

using engine::LogLevel;
using engine::Value;

// A view model with a speed that may be unset (then it reads as no value).
class EngineRoomViewModel : public ObservableBehaviour {
 public:
  // A change of speed also notifies for "Status", which is computed and has no observable.
  IntObservable speed = IntObservable("Speed").AddDependentProperty("Status");
  bool hasSpeed = true;
  void SetSpeed(int v) { speed.Set(this, v, PropertyChanged(), {}); }
  // An empty Value stands for the unset speed, which differs from a speed of 0.
  Value SpeedValue() const { return hasSpeed ? Value(speed.Value()) : Value(); }
};

// Raises a "Speed" of its own.
class BridgeViewModel : public ObservableBehaviour {
 public:
  // A plain field: changing it notifies nobody, so the test sends the notification by hand with
  // this object as the sender.
  int speed = 30;
};

void RegisterTypes() {
  // SetUp runs before each test, but the static local limits the registration to once per process.
  static const bool registered = [] {
    engine::TypeRegistry::Register<EngineRoomViewModel>("Tests.OlderBinding.EngineRoomViewModel")
        .BaseType<ObservableBehaviour>()
        .Property({"Speed",
                   "Int32",
                   false,
                   true,
                   [](const engine::Object* o) {
                     return static_cast<const EngineRoomViewModel*>(o)->SpeedValue();
                   },
                   {}})
        .Property({"Status",
                   "String",
                   false,
                   false,
                   [](const engine::Object* o) {
                     // Above 20 counts as fast, so 25 is "fast" and 5 is "slow". The entry's
                     // fourth value is false, which keeps "Status" out of the list of observable
                     // properties, though it can still be bound by name.
                     const auto* vm = static_cast<const EngineRoomViewModel*>(o);
                     return Value(vm->speed.Value() > 20 ? "fast" : "slow");
                   },
                   {}});
    engine::TypeRegistry::Register<BridgeViewModel>("Tests.OlderBinding.BridgeViewModel")
        .BaseType<ObservableBehaviour>()
        .Property({"Speed",
                   "Int32",
                   false,
                   true,
                   [](const engine::Object* o) {
                     return Value(static_cast<const BridgeViewModel*>(o)->speed);
                   },
                   {}});
    return true;
  }();
  (void)registered;
}

class PropertyBindingTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterTypes();
    model = engine::SceneObject::Create("EngineRoom");
    room = model->AddComponent<EngineRoomViewModel>();
    label = engine::SceneObject::Create("SpeedLabel");
    binding = label->AddComponent<PropertyBinding>();
    binding->OnPropertyChanged.AddListener([this](std::string t) { texts.push_back(t); });
    binding->OnObjectPropertyChanged.AddListener([this](Value v) { objects.push_back(v); });
  }
  void TearDown() override {
    // The culture is shared by the whole process, so it is set back before the next test.
    engine::Culture::SetCurrent("en-US");
    EngineTest::TearDown();
  }
  void Bind(const std::string& property = "Speed") {
    binding->SetBindingTarget(model);
    binding->SetBindingComponentName("EngineRoomViewModel");
    binding->SetBindingPropertyName(property);
    // Start runs in this frame. The values shown by configuring and starting are then thrown away.
    Frames(1);
    texts.clear();
    objects.clear();
  }

  engine::SceneObject* model = nullptr;
  EngineRoomViewModel* room = nullptr;
  engine::SceneObject* label = nullptr;
  PropertyBinding* binding = nullptr;
  std::vector<std::string> texts;
  std::vector<Value> objects;
};

TEST_F(PropertyBindingTest, FormatsTheTextOrRaisesTextAndObject) {
  struct Case {
    bool formatting;
    std::string format;
    std::vector<std::string> texts;
    std::vector<Value> objects;
  };
  // Each case gives the switch, the format, and the texts and objects that a value of 12 must
  // raise.
  const std::vector<Case> cases = {
      {false, "", {"12"}, {Value(12)}},
      {true, "", {"12"}, {Value(12)}},  // an empty format counts as none
      {true, "{0} kn", {"12 kn"}, {}},  // formatted: no object event
      {true, " kn", {"12 kn"}, {}},     // no placeholder: a suffix
      {true, "{0:D4}", {"12"}, {}},     // the argument is text already
      {true, "Speed {0} {{max}}", {"Speed 12 {max}"}, {}},
      {true, "{0 kn", {"12"}, {}},  // bad format: the plain text
  };
  // Set before binding, so that each refresh below reads 12.
  room->SetSpeed(12);
  Bind();
  for (const auto& c : cases) {
    binding->SetUseFormatting(c.formatting);
    binding->SetFormatString(c.format);
    texts.clear();
    objects.clear();
    // Refreshing directly shows the value again with the new settings, with no change of speed
    // needed.
    binding->Refresh();
    EXPECT_EQ(texts, c.texts) << c.format;
    EXPECT_EQ(objects, c.objects) << c.format;
  }
  // Of these formats just "{0 kn" is malformed, and its exception is logged while the plain text
  // is still shown.
  EXPECT_EQ(log.Count(LogLevel::Exception), 1);
}

TEST_F(PropertyBindingTest, FollowsChangesAndDependents) {
  Bind();
  room->SetSpeed(25);
  // The change also notified for "Status", but this binding is bound to "Speed", so there is a
  // single text.
  EXPECT_EQ(texts, (std::vector<std::string>{"25"}));
  auto* status = engine::SceneObject::Create("Status")->AddComponent<PropertyBinding>();
  std::vector<std::string> statusTexts;
  status->OnPropertyChanged.AddListener([&](std::string t) { statusTexts.push_back(t); });
  status->SetBindingTarget(model);
  status->SetBindingComponentName("EngineRoomViewModel");
  status->SetBindingPropertyName("Status");
  Frames(1);
  room->SetSpeed(5);
  // The listener was attached before the names, so it hears three values: one when the property
  // name is set, one at Start, both with speed 25, and one for the change to 5.
  EXPECT_EQ(statusTexts, (std::vector<std::string>{"fast", "fast", "slow"}));
}

TEST_F(PropertyBindingTest, AMissingValueGivesTheEmptyTextAndNoObject) {
  // Cleared before binding, so the binding starts on a property that exists but has no value.
  room->hasSpeed = false;
  Bind();
  binding->Refresh();
  EXPECT_EQ(texts, (std::vector<std::string>{""}));
  // The object event is still raised once, and what it carries is a Value that is none. The
  // assertion protects the access to the first element.
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_TRUE(objects[0].IsNone());
}

TEST_F(PropertyBindingTest, ReadsTheSenderOfTheNotification) {
  Bind();
  auto* bridge = engine::SceneObject::Create("Bridge")->AddComponent<BridgeViewModel>();
  // The room's handler is invoked with the bridge as the sender. The result is the bridge's 30,
  // neither the carried 99 nor the room's own speed.
  room->PropertyChanged()->Invoke(bridge, PropertyChangedEventArgs("Speed", Value(99)));
  EXPECT_EQ(texts, (std::vector<std::string>{"30"}));
}

TEST_F(PropertyBindingTest, AConverterTakesOverBothEvents) {
  auto* converter = label->AddComponent<Converter>();
  converter->SetConvertToType(Converter::BindingTypeName::String);
  converter->SetUseFormatting(true);
  converter->SetFormatString("{0:D3}");
  std::vector<std::string> converted;
  converter->OnStringPropertyChanged.AddListener([&](std::string t) { converted.push_back(t); });
  binding->SetConverter(converter);
  binding->SetUseConverter(true);
  room->SetSpeed(7);
  Bind();
  // Bind does not clear this list, which may hold several values from setup, so just the last is
  // checked. The converter receives the number itself rather than its text, which is why "D3" pads
  // 7 to "007".
  EXPECT_EQ(converted.back(), "007");
  converted.clear();
  room->SetSpeed(8);
  EXPECT_EQ(converted, (std::vector<std::string>{"008"}));
  // The converter path returns before either event is raised, so both lists stay as empty as Bind
  // left them.
  EXPECT_TRUE(texts.empty());
  EXPECT_TRUE(objects.empty());
}

TEST_F(PropertyBindingTest, ConfigurationGapsAreReportedAtStart) {
  struct Case {
    bool target;
    std::string component;
    std::string property;
    std::string error;
  };
  // Each row leaves one setting missing or wrong, in the order in which the subscription checks
  // them.
  const std::vector<Case> cases = {
      {false, "EngineRoomViewModel", "Speed", "Cannot subscribe, no binding target."},
      {true, "", "Speed", "Cannot subscribe, no binding component name"},
      {true, "EngineRoomViewModel", "", "Cannot subscribe, no binding property name"},
      {true, "Nothing", "Speed",
       "PropertyBinding.Subscribe() => No bindable components with name Nothing found on target "
       "= EngineRoom"},
  };
  Bind();  // the fixture's binding is complete
  for (const auto& c : cases) {
    auto* b = engine::SceneObject::Create("Gap")->AddComponent<PropertyBinding>();
    if (c.target) b->SetBindingTarget(model);
    b->SetBindingComponentName(c.component);
    b->SetBindingPropertyName(c.property);
    // Messages from configuring are dropped, and the frame then runs this binding's Start.
    // Bindings of earlier rows have started already and don't report again, so the count is one.
    log.Clear();
    Frames(1);
    EXPECT_EQ(log.Count(LogLevel::Error, c.error), 1) << c.error;
  }
}

TEST_F(PropertyBindingTest, AMissingPropertyIsReportedAtRefresh) {
  // The fixture already logs errors for "Rpm" while binding, so the log is cleared before the
  // refresh under test.
  Bind("Rpm");
  log.Clear();
  binding->Refresh();
  EXPECT_EQ(log.Count(LogLevel::Error, "Could not find accessor for Rpm on target EngineRoom"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "Property Rpm not found"), 0);  // only when debugging
  // Lookup errors follow the debug switch, while the refresh error above appears without it.
  binding->SetDebugEnabled(true);
  binding->Refresh();
  EXPECT_EQ(log.Count(LogLevel::Error, "Property Rpm not found on target: EngineRoom"), 1);
  EXPECT_TRUE(texts.empty());
}

TEST_F(PropertyBindingTest, SwitchedOffIgnoresAndRefreshesWhenSwitchedOn) {
  Bind();
  binding->SetEnabled(false);
  room->SetSpeed(3);
  // The notification for 3 arrived while the binding was off and was dropped, not queued.
  EXPECT_TRUE(texts.empty());
  // Enabling after Start refreshes at once, so the present speed is read without a new
  // notification.
  binding->SetEnabled(true);
  EXPECT_EQ(texts, (std::vector<std::string>{"3"}));
}

TEST_F(PropertyBindingTest, SetsTheTextOfItsOwnTextComponent) {
  binding->SetTextComponentsText("no text yet");  // no Text on the object: nothing happens
  auto* text = label->AddComponent<engine::ui::Text>();
  binding->SetTextComponentsText("12 kn");
  EXPECT_EQ(text->text(), "12 kn");
  // Destroyed at once, so the next call already finds its cached reference dead without a frame in
  // between.
  engine::Engine::DestroyImmediate(text);
  // This call uses itself up on dropping the dead reference. Without it, "again" would be spent on
  // that step and the new Text would stay unset.
  binding->SetTextComponentsText("gone");  // forgotten
  auto* next = label->AddComponent<engine::ui::Text>();
  binding->SetTextComponentsText("again");
  EXPECT_EQ(next->text(), "again");
}

TEST_F(PropertyBindingTest, ADestroyedBindingUnsubscribes) {
  Bind();
  // Shows that the binding was subscribed, so the zero after its destruction means something.
  EXPECT_EQ(room->PropertyChanged()->RuntimeListenerCount(), 1);
  engine::Engine::Destroy(binding);
  // Destroy takes effect with the frame, not at the call.
  Frames(1);
  EXPECT_EQ(room->PropertyChanged()->RuntimeListenerCount(), 0);
}

TEST_F(PropertyBindingTest, ListsTheObservableProperties) {
  auto infos = PropertyBinding::GetObservablePropertyInfos(room);
  // The type also registers "Status", but with the observable mark off, so "Speed" is the single
  // result.
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0]->name, "Speed");
}

TEST_F(PropertyBindingTest, ASceneFileWiresTheTextEventToItsOwnText) {
  // The text event's listener is the binding itself: it formats the speed, raises the event, and
  // its own SetTextComponentsText puts the text into the Text beside it.
  auto doc = nlohmann::json::parse(R"({"objects": [
    {"name": "Room", "components": [{"type": "Tests.OlderBinding.EngineRoomViewModel"}]},
    {"name": "Knots", "components": [
      {"type": "Engine.UI.Text"},
      {"type": "Core.PropertyBindingSystem.PropertyBinding", "fields": {
        "bindingTarget": {"ref": "Room"},
        "bindingComponentName": "EngineRoomViewModel",
        "bindingPropertyName": "Speed",
        "useFormatting": true, "formatString": "{0} kn",
        "OnPropertyChanged": [{"target": {"ref": "Knots"},
          "component": "Core.PropertyBindingSystem.PropertyBinding",
          "method": "SetTextComponentsText"}]}}]}]})");
  // The method named in the scene was registered together with the PropertyBinding type, so the
  // test registers none itself.
  ASSERT_TRUE(engine::SceneFile::Build(engine::Scenes::CreateScene("Wired"), doc, "wired.json"));
  Frames(1);
  auto* knots = engine::Scenes::Find("Knots")->GetComponent<engine::ui::Text>();
  // The speed starts at 0, and the first frame's refresh has already pushed it through the format.
  EXPECT_EQ(knots->text(), "0 kn");
  engine::Scenes::Find("Room")->GetComponent<EngineRoomViewModel>()->SetSpeed(11);
  EXPECT_EQ(knots->text(), "11 kn");
}

}  // namespace
}  // namespace Core::PropertyBindingSystem
