/*
 * Tests commands on their own and through bindings. The fixture puts a deck view model on one
 * scene object and leaves a second one for the control. A typical test adds a button or toggle and
 * a binding, runs one frame so that Start resolves the command, and then fires the control or
 * changes the condition. Other tests cover wrong settings and objects destroyed while still
 * connected.
 */
#include "foundation/command_binding.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "foundation/argument_exception.h"
#include "foundation/button_command.h"
#include "foundation/invalid_cast_exception.h"
#include "foundation/observable_behaviour.h"
#include "foundation/toggle_command.h"
#include "tests/support/engine_fixture.h"

namespace Core::PropertyBindingSystem {
namespace {

using engine::LogLevel;
using engine::Value;

// A view model offering its actions as commands made on first access.
class DeckViewModel : public ObservableBehaviour {
 public:
  int saves = 0;
  // The states the mute command was run with, in order.
  std::vector<bool> mutes;
  bool saveAllowed = true;
  bool initialMute = true;

  ButtonCommand* Save() {
    if (!save_) {
      // Both lambdas read the members when called, so a test can change saveAllowed after the
      // command exists. A binding notices only when the change notice is raised.
      save_ = std::make_unique<ButtonCommand>([this] { ++saves; }, [this] { return saveAllowed; });
    }
    return save_.get();
  }
  ToggleCommand* Mute() {
    if (!mute_) {
      mute_ =
          std::make_unique<ToggleCommand>([this](bool on) { mutes.push_back(on); }, initialMute);
    }
    return mute_.get();
  }

 private:
  // Owned here because the lambdas capture this: a command goes together with its view model,
  // which the last test relies on.
  std::unique_ptr<ButtonCommand> save_;
  std::unique_ptr<ToggleCommand> mute_;
};

// Wraps a typed reader as a property getter. The getter is handed a const object, but reading
// makes the command on first access, so const is cast away.
engine::PropertyInfo DeckProperty(const std::string& name,
                                  std::function<Value(DeckViewModel&)> read) {
  return {name,
          "ICommand",
          false,
          false,
          [read](const engine::Object* o) {
            return read(const_cast<DeckViewModel&>(static_cast<const DeckViewModel&>(*o)));
          },
          {}};
}

// SetUp calls this before each test; the local static makes the registration happen once per
// process.
void RegisterTypes() {
  static const bool registered = [] {
    // Label holds text and Nothing an empty value, which lead GetCommand to the failed cast and to
    // the quiet null.
    engine::TypeRegistry::Register<DeckViewModel>("Tests.Commands.DeckViewModel")
        .BaseType<ObservableBehaviour>()
        .Property(DeckProperty("Save", [](DeckViewModel& d) { return Value(d.Save()); }))
        .Property(DeckProperty("Mute", [](DeckViewModel& d) { return Value(d.Mute()); }))
        .Property(DeckProperty("Label", [](DeckViewModel&) { return Value("not a command"); }))
        .Property(DeckProperty("Nothing", [](DeckViewModel&) { return Value(); }));
    return true;
  }();
  (void)registered;
}

class CommandBindingTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterTypes();
    deckObject = engine::SceneObject::Create("Deck");
    deck = deckObject->AddComponent<DeckViewModel>();
    control = engine::SceneObject::Create("Control");
  }
  // Only fills in the settings. The command is resolved when the next frame runs Start, so the
  // control has to be added before that frame.
  CommandBinding* Bind(const std::string& property,
                       const std::string& component = "DeckViewModel") {
    auto* binding = control->AddComponent<CommandBinding>();
    binding->SetSource(deckObject);
    binding->SetBindingComponentName(component);
    binding->SetBindingPropertyName(property);
    return binding;
  }

  engine::SceneObject* deckObject = nullptr;
  DeckViewModel* deck = nullptr;
  engine::SceneObject* control = nullptr;
};

// The constructor and the setter throw the same exception type, so the parameter name is checked
// to tell them apart.
TEST_F(CommandBindingTest, CommandsRejectAMissingAction) {
  try {
    ButtonCommand command(nullptr);
    FAIL() << "a command without an action was made";
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "execute");
  }
  ButtonCommand command([] {});
  try {
    command.SetAction(nullptr);
    FAIL() << "a missing action was taken";
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "action");
  }
  EXPECT_THROW(ToggleCommand(nullptr, false), ArgumentNullException);
}

TEST_F(CommandBindingTest, CommandsRunWhateverCanExecuteSays) {
  int runs = 0;
  ButtonCommand button([&] { ++runs; });
  EXPECT_TRUE(button.CanExecute(Value()));
  int raised = 0;
  button.AddCanExecuteChanged([&] { ++raised; });
  button.SetCanExecute([] { return false; });
  // The constructor raised its own notice before this listener was added, so only SetCanExecute is
  // counted.
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(button.CanExecute(Value()));
  button.Execute(Value());
  EXPECT_EQ(runs, 1);

  std::vector<bool> states;
  ToggleCommand toggle([&](bool on) { states.push_back(on); }, true, [] { return false; });
  toggle.Execute(Value(false));
  EXPECT_EQ(states, (std::vector<bool>{false}));
  // A toggle command takes a bool and nothing else: the integer 1 is not converted, and an empty
  // value does not count as false.
  EXPECT_THROW(toggle.Execute(Value(1)), InvalidCastException);
  EXPECT_THROW(toggle.Execute(Value()), InvalidCastException);
}

TEST_F(CommandBindingTest, AButtonRunsTheCommandAndFollowsCanExecute) {
  auto* button = control->AddComponent<engine::ui::Button>();
  Bind("Save");
  Frames(1);
  EXPECT_TRUE(button->interactable());
  button->onClick.Invoke();
  EXPECT_EQ(deck->saves, 1);

  // SetCanExecute raises the notice, which reaches the binding's CanExecuteChanged within the same
  // call, so no frame is needed before the check.
  deck->Save()->SetCanExecute([] { return false; });
  EXPECT_FALSE(button->interactable());
  deck->Save()->SetCanExecute(nullptr);  // no condition: always executable
  EXPECT_TRUE(button->interactable());
  // Changing the flag alone raises nothing; the SetCanExecute call after it makes the binding read
  // the condition again.
  deck->saveAllowed = false;
  deck->Save()->SetCanExecute([this] { return deck->saveAllowed; });
  EXPECT_FALSE(button->interactable());
}

TEST_F(CommandBindingTest, AToggleStartsInTheCommandsStateAndRunsItOnLaterChanges) {
  auto* toggle = control->AddComponent<engine::ui::Toggle>();
  // Off differs from the command's initial state of true, so Start has to switch the toggle and
  // the other listener has something to hear.
  toggle->SetIsOn(false);
  std::vector<bool> heard;
  toggle->onValueChanged.Add([&](bool on) { heard.push_back(on); });
  Bind("Mute");
  Frames(1);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(heard, (std::vector<bool>{true}));  // the toggle's other listeners heard it
  EXPECT_TRUE(deck->mutes.empty());             // the command did not

  // The binding listens by now, so this change does reach the command.
  toggle->SetIsOn(false);
  EXPECT_EQ(deck->mutes, (std::vector<bool>{false}));
}

// A view model whose toggle command can never execute.
class LockedViewModel : public ObservableBehaviour {
 public:
  std::vector<bool> runs;
  ToggleCommand lock{[this](bool on) { runs.push_back(on); }, false, [] { return false; }};
};

TEST_F(CommandBindingTest, AToggleChangeRunsTheCommandEvenWhenItCannotExecute) {
  static const bool registered = [] {
    engine::TypeRegistry::Register<LockedViewModel>("Tests.Commands.LockedViewModel")
        .BaseType<ObservableBehaviour>()
        .Property({"Lock",
                   "ICommand",
                   false,
                   false,
                   [](const engine::Object* o) {
                     auto* vm =
                         const_cast<LockedViewModel*>(static_cast<const LockedViewModel*>(o));
                     return Value(&vm->lock);
                   },
                   {}});
    return true;
  }();
  (void)registered;
  auto* locked = deckObject->AddComponent<LockedViewModel>();
  auto* toggle = control->AddComponent<engine::ui::Toggle>();
  toggle->SetIsOn(false);
  Bind("Lock", "LockedViewModel");
  Frames(1);
  EXPECT_FALSE(toggle->interactable());
  toggle->SetIsOn(true);  // only the interactable state blocks the user
  EXPECT_EQ(locked->runs, (std::vector<bool>{true}));
}

// Start looks for a toggle first and takes a button only without one, so it does not matter that
// the button was added earlier.
TEST_F(CommandBindingTest, TheToggleWinsOverAButtonOnTheSameObject) {
  auto* button = control->AddComponent<engine::ui::Button>();
  auto* toggle = control->AddComponent<engine::ui::Toggle>();
  Bind("Mute");
  Frames(1);
  button->onClick.Invoke();
  // Start has already switched the toggle on to match the initial mute, before the binding
  // listened. This turns it off and gives the single recorded run.
  toggle->SetIsOn(!toggle->isOn());
  EXPECT_EQ(deck->mutes.size(), 1u);
  EXPECT_EQ(button->onClick.Count(), 0u);
}

TEST_F(CommandBindingTest, ConfigurationGapsLeaveTheControlWithoutACommand) {
  auto* button = control->AddComponent<engine::ui::Button>();
  // Save may execute, so a binding that wrongly worked would turn this to true and be caught by
  // the last check.
  button->SetInteractable(false);

  // Without a source, Start stops at its first check. The three bindings below get further and
  // fail on an unknown component, an unknown property and an empty value.
  auto* noSource = control->AddComponent<CommandBinding>();
  noSource->SetBindingComponentName("DeckViewModel");
  noSource->SetBindingPropertyName("Save");
  Bind("Save", "NoSuchViewModel");
  Bind("Nope");
  Bind("Nothing");
  Frames(1);
  EXPECT_TRUE(log.Contains("CommandBinding: Source missing! (Control)"));
  EXPECT_TRUE(
      log.Contains("Nothing found. NoSuchViewModel(0 bindable components found on Source = Deck"));
  EXPECT_TRUE(log.Contains("Couldn't find property Nope on target Deck"));
  // Two bindings name Save, but the one without a source returns before this message, so the
  // single entry comes from the unknown component.
  EXPECT_EQ(log.Count(LogLevel::Error, "ICommand 'Save' null!"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "ICommand 'Nope' null!"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "ICommand 'Nothing' null!"), 1);
  button->onClick.Invoke();
  EXPECT_EQ(deck->saves, 0);
  EXPECT_FALSE(button->interactable());  // unchanged
}

TEST_F(CommandBindingTest, AValueThatIsNoCommandFailsAsAConversion) {
  CommandBinding* binding = Bind("Label");
  // Called directly, without a frame, so the exception is met here and not inside Start.
  EXPECT_THROW(binding->GetCommand(), InvalidCastException);
}

TEST_F(CommandBindingTest, WithoutAControlTheBindingWarns) {
  Bind("Save");
  Frames(1);
  EXPECT_EQ(
      log.Count(LogLevel::Warning, "No Toggle or Button found, command binding will not function."),
      1);
}

// Both components match the type name and GetCommand takes the front of the list, here the one
// added first.
TEST_F(CommandBindingTest, TheFirstOfTwoViewModelsSuppliesTheCommand) {
  auto* second = deckObject->AddComponent<DeckViewModel>();
  auto* button = control->AddComponent<engine::ui::Button>();
  Bind("Save");
  Frames(1);
  button->onClick.Invoke();
  EXPECT_EQ(deck->saves, 1);
  EXPECT_EQ(second->saves, 0);
}

TEST_F(CommandBindingTest, ADestroyedBindingLeavesTheControlsOtherListeners) {
  auto* button = control->AddComponent<engine::ui::Button>();
  int others = 0;
  button->onClick.Add([&] { ++others; });
  CommandBinding* binding = Bind("Save");
  Frames(1);
  engine::Engine::Destroy(binding);
  // Lets the destruction take effect, so that OnDestroy has removed the binding's listeners before
  // the click.
  Frames(1);
  button->onClick.Invoke();
  EXPECT_EQ(others, 1);
  EXPECT_EQ(deck->saves, 0);
  deck->Save()->SetCanExecute([] { return false; });  // reaches no binding any more
  EXPECT_TRUE(button->interactable());
}

TEST_F(CommandBindingTest, ACommandThatGoesWithItsViewModelIsNotRunAnyMore) {
  auto* button = control->AddComponent<engine::ui::Button>();
  CommandBinding* binding = Bind("Save");
  Frames(1);
  EXPECT_EQ(binding->Command(), deck->Save());
  engine::Engine::Destroy(deckObject);
  Frames(1);
  // The view model owned the command, so the binding's reference now reports it as gone although
  // the binding itself still lives.
  EXPECT_EQ(binding->Command(), nullptr);
  button->onClick.Invoke();  // reaches no freed command
}

}  // namespace
}  // namespace Core::PropertyBindingSystem
