/*
 * Runs the binder in a real scene, with a view model on one object and a Text and the binder on
 * another, while mapper listeners record what is shown. The fixture builds these objects anew for
 * each test; a test usually configures the binder and then runs a frame, in which Start subscribes
 * and refreshes. Later changes through the view model's setters reach the binder synchronously, so
 * they can be checked without another frame. Properties are found by name in the type registry,
 * which SetUp fills before it creates the view model.
 */
#include "foundation/property_binder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/persistent_call.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "foundation/bool_observable.h"
#include "foundation/int_observable.h"
#include "foundation/observable_behaviour.h"
#include "foundation/observable_proxy.h"
#include "foundation/string_observable.h"
#include "tests/support/engine_fixture.h"

namespace Core::PropertyBindingSystem {
namespace {

using engine::LogLevel;
using engine::Value;

// A view model whose "Summary" is computed from "Title" and "Crew".
class ShipViewModel : public ObservableBehaviour {
 public:
  // Naming "Summary" as a dependent makes a change of the title also send a notification for
  // "Summary", which has no observable of its own. The crew count does the same.
  StringObservable title = StringObservable("Title").AddDependentProperty("Summary");
  IntObservable crew = IntObservable("Crew").AddDependentProperty("Summary");
  BoolObservable alarm{"Alarm"};
  int summaryReads = 0;

  // The observable stores the value before it notifies, so a listener that throws leaves the new
  // value in place.
  void SetTitle(const std::string& v) { title.Set(this, v, PropertyChanged(), {}); }
  void SetCrew(int v) { crew.Set(this, v, PropertyChanged(), {}); }
  void SetAlarm(bool v) { alarm.Set(this, v, PropertyChanged(), {}); }
  // Computed afresh at each call: title "Mess" with crew 12 gives "Mess / 12".
  std::string Summary() {
    ++summaryReads;
    return title.Value() + " / " + std::to_string(crew.Value());
  }
};

// Another view model with a "Title" of its own.
class HarbourViewModel : public ObservableBehaviour {
 public:
  StringObservable title{"Title"};
  void SetTitle(const std::string& v) { title.Set(this, v, PropertyChanged(), {}); }
};

// Builds a property entry with a getter and no setter. The type text is what the binder later
// reports as the property's type, and the fourth value marks the property as observable.
template <class T, class F>
engine::PropertyInfo Getter(const std::string& name, const std::string& type, F read) {
  return {name,
          type,
          false,
          true,
          [read](const engine::Object* o) {
            // The cast to T holds because an entry is registered for the same type it was made
            // for. The const is taken off because Summary counts its calls and so cannot be a
            // const method.
            return Value(read(const_cast<T&>(static_cast<const T&>(*o))));
          },
          {}};
}

void RegisterTypes() {
  // SetUp calls this before each test; the static local makes the registration happen once per
  // process.
  static const bool registered = [] {
    // "Secret" has a setter and a null getter, so the lookup finds the property but has nothing to
    // read it with.
    engine::PropertyInfo writeOnly{"Secret", "String", false,
                                   false,    nullptr,  [](engine::Object*, const Value&) {}};
    engine::TypeRegistry::Register<ShipViewModel>("Tests.Binder.ShipViewModel")
        .BaseType<ObservableBehaviour>()
        .Property(Getter<ShipViewModel>("Title", "String",
                                        [](ShipViewModel& s) { return s.title.Value(); }))
        .Property(
            Getter<ShipViewModel>("Crew", "Int32", [](ShipViewModel& s) { return s.crew.Value(); }))
        .Property(Getter<ShipViewModel>("Alarm", "Boolean",
                                        [](ShipViewModel& s) { return s.alarm.Value(); }))
        .Property(Getter<ShipViewModel>("Summary", "String",
                                        [](ShipViewModel& s) { return s.Summary(); }))
        .Property(writeOnly);
    engine::TypeRegistry::Register<HarbourViewModel>("Tests.Binder.HarbourViewModel")
        .BaseType<ObservableBehaviour>()
        .Property(Getter<HarbourViewModel>("Title", "String",
                                           [](HarbourViewModel& s) { return s.title.Value(); }));
    return true;
  }();
  (void)registered;
}

class PropertyBinderTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterTypes();
    model = engine::SceneObject::Create("Ship");
    ship = model->AddComponent<ShipViewModel>();
    label = engine::SceneObject::Create("Label");
    text = label->AddComponent<engine::ui::Text>();
    // The binder is added without settings. Its Start waits for the next frame, which leaves a
    // test time to configure it.
    binder = label->AddComponent<PropertyBinder>();
  }

  // Binds the binder to `property` of the ship and shows strings on the Text.
  void BindText(const std::string& property) {
    // The listener is added after the names on purpose of order: setting a name can refresh at
    // once, and that early value is not recorded in `shown`.
    binder->SetBindingTarget(model);
    binder->SetBindingComponentName("ShipViewModel");
    binder->SetBindingPropertyName(property);
    // Fixing the target here keeps the mapper from choosing one by the first value it receives.
    binder->ChangeEventMapper().SetConversionTarget(ConversionTarget::String);
    binder->ChangeEventMapper().StringHandler().OnChanged().AddListener([this](std::string t) {
      text->SetText(t);
      shown.push_back(t);
    });
  }

  engine::SceneObject* model = nullptr;
  ShipViewModel* ship = nullptr;
  engine::SceneObject* label = nullptr;
  engine::ui::Text* text = nullptr;
  PropertyBinder* binder = nullptr;
  // What the string output delivered, in order and with repeats. The Text alone would not reveal
  // that the same value was shown twice.
  std::vector<std::string> shown;
};

TEST_F(PropertyBinderTest, ShowsTheBoundPropertyAtStartAndOnEveryChange) {
  ship->SetTitle("Bridge");
  BindText("Title");
  // Leaves the list with nothing but the start refresh and the changes that follow.
  shown.clear();
  Frames(1);
  EXPECT_EQ(text->text(), "Bridge");
  ship->SetTitle("Galley");
  EXPECT_EQ(text->text(), "Galley");
  ship->SetCrew(4);  // another property
  // SetCrew notifies for "Crew" and for its dependent "Summary". Neither is the bound name, so no
  // third entry appears.
  EXPECT_EQ(shown, (std::vector<std::string>{"Bridge", "Galley"}));
}

TEST_F(PropertyBinderTest, DrivesAToggleThroughTheBooleanOutput) {
  auto* toggle = label->AddComponent<engine::ui::Toggle>();
  // Starting from off means that the later "on" must have come through the binder.
  toggle->SetIsOn(false);
  binder->SetBindingTarget(model);
  binder->SetBindingComponentName("ShipViewModel");
  binder->SetBindingPropertyName("Alarm");
  binder->ChangeEventMapper().SetConversionTarget(ConversionTarget::Boolean);
  binder->ChangeEventMapper().BooleanHandler().OnChanged().AddListener(
      [toggle](bool on) { toggle->SetIsOn(on); });
  Frames(1);
  EXPECT_FALSE(toggle->isOn());
  ship->SetAlarm(true);
  EXPECT_TRUE(toggle->isOn());
  binder->ChangeEventMapper().BooleanHandler().SetInvertValue(true);
  // With inversion the new value false comes out as true, so the toggle stays on; without it the
  // toggle would go off here.
  ship->SetAlarm(false);
  EXPECT_TRUE(toggle->isOn());
}

TEST_F(PropertyBinderTest, AValueLessNotificationOfADependentRefreshesIt) {
  ship->SetTitle("Mess");
  BindText("Summary");
  Frames(1);
  // The ship notifies for "Summary" as a dependent of "Crew". The binder then calls the getter,
  // which joins the stored "Mess" with 12.
  ship->SetCrew(12);
  EXPECT_EQ(text->text(), "Mess / 12");
  ship->SetTitle("Office");
  EXPECT_EQ(text->text(), "Office / 12");
}

TEST_F(PropertyBinderTest, NotificationsOfOtherNamesOrOtherLetterCaseChangeNothing) {
  BindText("Title");
  Frames(1);
  shown.clear();
  // Both notifications are sent by hand and carry values: the first differs from "Title" in letter
  // case, the second in the name itself.
  ship->PropertyChanged()->Invoke(ship, PropertyChangedEventArgs("title", Value("x")));
  ship->PropertyChanged()->Invoke(ship, PropertyChangedEventArgs("Crew", Value(1)));
  EXPECT_TRUE(shown.empty());
  // The carried value is not used: the binder reads the property.
  ship->SetTitle("Workshop");
  ship->PropertyChanged()->Invoke(ship, PropertyChangedEventArgs("Title", Value("ignored")));
  // One entry comes from SetTitle and one from the hand-made notification. Both hold what the
  // getter returned, so "ignored" does not appear.
  EXPECT_EQ(shown, (std::vector<std::string>{"Workshop", "Workshop"}));
}

TEST_F(PropertyBinderTest, BindsThroughAnObservableProxy) {
  auto* proxyObject = engine::SceneObject::Create("Proxy");
  auto* proxy = proxyObject->AddComponent<ObservableProxy>();
  // The binder's target holds the proxy alone, while "Title" belongs to the ship behind it.
  // Reading and notification both have to pass through the proxy.
  proxy->SetSource(ship);
  ship->SetTitle("Harbour");
  binder->SetBindingTarget(proxyObject);
  binder->SetBindingComponentName("ObservableProxy");
  binder->SetBindingPropertyName("Title");
  binder->ChangeEventMapper().SetConversionTarget(ConversionTarget::String);
  binder->ChangeEventMapper().StringHandler().OnChanged().AddListener(
      [this](std::string t) { shown.push_back(t); });
  Frames(1);
  ship->SetTitle("Front");
  EXPECT_EQ(shown, (std::vector<std::string>{"Harbour", "Front"}));
  // The type was learned from the ship's registered entry during the lookup through the proxy.
  EXPECT_EQ(binder->PropertyType(), "String");
}

TEST_F(PropertyBinderTest, ASwitchedOffBinderIgnoresChangesAndCatchesUpWhenSwitchedOn) {
  BindText("Title");
  Frames(1);
  binder->SetEnabled(false);
  ship->SetTitle("Galley");
  // The text is still the one from the start refresh: the notification for "Galley" was dropped by
  // the enabled check.
  EXPECT_EQ(text->text(), "");
  // Start has already run, so OnEnable refreshes before it subscribes, and the missed title is
  // shown without a new notification.
  binder->SetEnabled(true);
  EXPECT_EQ(text->text(), "Galley");
  // Switching on again did not subscribe twice.
  shown.clear();
  ship->SetTitle("Mess");
  // A second subscription would have recorded "Mess" twice.
  EXPECT_EQ(shown, (std::vector<std::string>{"Mess"}));
}

TEST_F(PropertyBinderTest, NamesEqualIgnoringCaseAreNotReapplied) {
  BindText("Title");
  Frames(1);
  shown.clear();
  // The setter compares names ignoring letter case, while notifications are matched exactly. A
  // change of case alone therefore leaves the old spelling in force, and the binder keeps reacting
  // to "Title".
  binder->SetBindingPropertyName("TITLE");
  EXPECT_EQ(binder->BindingPropertyName(), "Title");
  EXPECT_TRUE(shown.empty());
  binder->SetBindingPropertyName("Summary");  // a new name refreshes at once
  // No title has been set and the crew is 0, which leaves the separator and the number.
  EXPECT_EQ(shown, (std::vector<std::string>{" / 0"}));
}

TEST_F(PropertyBinderTest, TheFirstOfTwoSameNamedViewModelsIsBound) {
  // SetUp added `ship` earlier, so this one comes second on the object. The titles differ so that
  // the text tells which of them was read.
  auto* second = model->AddComponent<ShipViewModel>();
  second->SetTitle("second");
  ship->SetTitle("first");
  BindText("Title");
  Frames(1);
  EXPECT_EQ(binder->BindingComponent(), ship);
  EXPECT_EQ(text->text(), "first");
}

TEST_F(PropertyBinderTest, ConfigurationGapsAreReportedAndShowNothing) {
  binder->SetBindingPropertyName("Title");
  // Enabling the binder already warned once about the missing target. After clearing, the counts
  // cover what Start reports: one failed subscription and one failed refresh.
  log.Clear();
  Frames(1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Cannot subscribe, no binding target."), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "Can't refresh property binding, datasource null."), 1);

  // This binder has a target and a component name, so it passes both checks and fails in the
  // search among the target's components.
  auto* other = engine::SceneObject::Create("Other")->AddComponent<PropertyBinder>();
  other->SetBindingTarget(model);
  other->SetBindingComponentName("NoSuchViewModel");
  other->SetBindingPropertyName("Title");
  Frames(1);
  EXPECT_TRUE(
      log.Contains("PropertyBinder.Subscribe() => No bindable components with name "
                   "NoSuchViewModel found on target = Ship"));
}

TEST_F(PropertyBinderTest, AMissingPropertyOrGetterIsReported) {
  BindText("Missing");
  log.Clear();
  Frames(1);
  // Two layers report the same gap: the lookup, and the refresh that needed its result. The lookup
  // error appears because the default level Info (3) is at least Error (1).
  EXPECT_EQ(log.Count(LogLevel::Error, "Property Missing not found on target: Ship"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "Could not find accessor for Missing on target Ship"), 1);
  // The name in the notification equals the bound one, so it passes the filter. The lookup then
  // fails again, and HandlePropertyChanged adds its own errors.
  ship->PropertyChanged()->Invoke(ship, PropertyChangedEventArgs("Missing"));
  EXPECT_TRUE(log.Contains("No suitable property found on target"));
  EXPECT_TRUE(log.Contains("BindingPropertyName: Missing"));

  log.Clear();
  // After Start a new name refreshes at once, so the error is logged without running a frame.
  binder->SetBindingPropertyName("Secret");
  EXPECT_EQ(log.Count(LogLevel::Error, "No getter on property Secret on target: Ship"), 1);
  EXPECT_TRUE(shown.empty());

  // At trace level Off the lookup errors stay quiet; the refresh error does not.
  log.Clear();
  binder->SetDebugLevel(PropertyBinder::TraceLevel::Off);
  binder->SetBindingPropertyName("Missing");
  EXPECT_EQ(log.Count(LogLevel::Error, "not found on target"), 0);
  EXPECT_EQ(log.Count(LogLevel::Error, "Could not find accessor"), 1);
}

TEST_F(PropertyBinderTest, AValueTheOutputCannotConvertReachesTheSetter) {
  binder->SetBindingTarget(model);
  binder->SetBindingComponentName("ShipViewModel");
  binder->SetBindingPropertyName("Title");
  binder->ChangeEventMapper().SetConversionTarget(ConversionTarget::Color);
  Frames(1);
  // The mapper cannot turn this text into a color and throws. Listeners run inside the setter's
  // call, so the exception travels back through the notification to whoever set the title.
  EXPECT_THROW(ship->SetTitle("Bridge"),
               TypedChangeEventHandlerBase::ValueConversionNotSupportedException);
  EXPECT_EQ(ship->title.Value(), "Bridge");  // stored before the listeners heard of it
}

TEST_F(PropertyBinderTest, ADestroyedBinderUnsubscribes) {
  BindText("Title");
  Frames(1);
  // Establishes that the binder was subscribed, without which the zero below would prove nothing.
  EXPECT_EQ(ship->PropertyChanged()->RuntimeListenerCount(), 1);
  engine::Engine::Destroy(binder);
  // Destroy is deferred, so a frame has to pass before the binder is gone and its listener
  // removed.
  Frames(1);
  EXPECT_EQ(ship->PropertyChanged()->RuntimeListenerCount(), 0);
  ship->SetTitle("after");  // nothing left to reach the destroyed binder
}

TEST_F(PropertyBinderTest, SetBindingLearnsThePropertyTypeWithoutSubscribing) {
  PropertyBinder::SetBinding(*binder, model, "ShipViewModel", "Crew", ConversionTarget::String);
  // "Int32" is the type registered for "Crew". It is independent of the conversion target, which
  // stays the String passed in.
  EXPECT_EQ(PropertyBinder::GetMapper(*binder).IncomingType(), "Int32");
  EXPECT_EQ(PropertyBinder::GetMapper(*binder).ConversionTarget(), ConversionTarget::String);
  // No frame has run, so Start has not subscribed either; the zero shows that SetBinding adds no
  // listener.
  EXPECT_EQ(ship->PropertyChanged()->RuntimeListenerCount(), 0);
}

TEST_F(PropertyBinderTest, AnUnchosenTargetIsChosenFromTheFirstValue) {
  ship->SetCrew(9);
  binder->SetBindingTarget(model);
  binder->SetBindingComponentName("ShipViewModel");
  // No conversion target is set in this test. The start refresh delivers the integer 9, on which
  // the mapper settles on Integer, and the later 10 takes the same output.
  binder->SetBindingPropertyName("Crew");
  std::vector<int> counts;
  binder->ChangeEventMapper().IntegerHandler().OnChanged().AddListener(
      [&](int v) { counts.push_back(v); });
  Frames(1);
  ship->SetCrew(10);
  EXPECT_EQ(counts, (std::vector<int>{9, 10}));
  EXPECT_EQ(binder->ChangeEventMapper().ConversionTarget(), ConversionTarget::Integer);
}

TEST_F(PropertyBinderTest, ASceneFileWiresTheMapperToAText) {
  // The scene file names "SetText" as text, so the method must be registered before the scene is
  // built.
  static const bool registered = [] {
    PersistentCall::RegisterMethod<engine::ui::Text>(
        "SetText", [](engine::ui::Text& t, const Value& v) { t.SetText(v.ToString()); });
    return true;
  }();
  (void)registered;
  // The label's binder points at the view model on "Deck" and at the Text beside it. Target 4
  // feeds the string output, and the format has no placeholder, so it is appended: a crew of 0
  // becomes "0 aboard".
  auto doc = nlohmann::json::parse(R"({"objects": [
    {"name": "Deck", "components": [{"type": "Tests.Binder.ShipViewModel"}]},
    {"name": "CrewLabel", "components": [
      {"type": "Engine.UI.Text"},
      {"type": "Core.PropertyBindingSystem.PropertyBinder", "fields": {
        "bindingTarget": {"ref": "Deck"},
        "bindingComponentName": "ShipViewModel",
        "bindingPropertyName": "Crew",
        "valueChangeEventMapper": {"conversionTarget": 4, "formatString": " aboard",
          "stringEvent": [{"target": {"ref": "CrewLabel"}, "component": "Engine.UI.Text",
                           "method": "SetText"}]}}}]}]})");
  // Stops the test when the build fails, since the objects looked up below would not exist.
  ASSERT_TRUE(engine::SceneFile::Build(engine::Scenes::CreateScene("Wired"), doc, "wired.json"));
  Frames(1);
  auto* crewLabel = engine::Scenes::Find("CrewLabel");
  auto* deckShip = engine::Scenes::Find("Deck")->GetComponent<ShipViewModel>();
  ASSERT_NE(crewLabel, nullptr);
  auto* crewText = crewLabel->GetComponent<engine::ui::Text>();
  EXPECT_EQ(crewText->text(), "0 aboard");
  deckShip->SetCrew(14);
  EXPECT_EQ(crewText->text(), "14 aboard");
}

}  // namespace
}  // namespace Core::PropertyBindingSystem
