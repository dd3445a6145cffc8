/*
 * Connects a control's event to a command that is found through the type registry. Start resolves
 * the command, subscribes to its change notice and then listens to a toggle or, failing that, a
 * button; OnDestroy takes both listeners away. In between, control events lead to ExecuteCommand
 * and command notices to CanExecuteChanged. Both go through Command(), which gives null once the
 * object behind the command is gone.
 */
#include "foundation/command_binding.h"

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/scene_file.h"
#include "engine/core/type_registry.h"
#include "foundation/binding_lookup.h"
#include "foundation/binding_types.h"
#include "foundation/invalid_cast_exception.h"

namespace Core::PropertyBindingSystem {
namespace {

// The initialiser is run for its side effect, registering the type and its three settings. The
// strings are lookup keys, so renaming one cuts off data that uses it.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<CommandBinding>("Core.PropertyBindingSystem.CommandBinding")
      .Field("source",
             [](CommandBinding& b, const nlohmann::json& j) {
               b.SetSource(engine::SceneFile::ResolveRef(j));
             })
      .Field("bindingComponentName",
             [](CommandBinding& b, const nlohmann::json& j) {
               b.SetBindingComponentName(j.get<std::string>());
             })
      .Field("bindingPropertyName", [](CommandBinding& b, const nlohmann::json& j) {
        b.SetBindingPropertyName(j.get<std::string>());
      });
  return true;
}();

}  // namespace

// The cached controls, command and listener id stay at their defaults, so a copy subscribes for
// itself in its own Start and does not remove the original's listeners.
CommandBinding::CommandBinding(const CommandBinding& other)
    : engine::Component(other),
      source_(other.source_),
      bindingComponentName_(other.bindingComponentName_),
      bindingPropertyName_(other.bindingPropertyName_) {}

ICommand* CommandBinding::GetCommand() const {
  auto components = BindingLookup::ComponentsNamed(source_.Get(), bindingComponentName_, false);
  if (components.empty()) {
    engine::Debug::LogWarning(
        "Nothing found. " + bindingComponentName_ +
            engine::FormatArgs("({0} bindable components found on Source = {1} .)", 0,
                               BindingTypes::Describe(source_.Get())),
        this);
    return nullptr;
  }
  engine::Component* component = components.front();
  // typeid on the dereferenced pointer gives the run-time type, so the properties of the derived
  // view model are found.
  const engine::TypeInfo* type = engine::TypeRegistry::Find(typeid(*component));
  const engine::PropertyInfo* property = type ? type->FindProperty(bindingPropertyName_) : nullptr;
  if (!property) {
    engine::Debug::LogError(
        engine::FormatArgs("Couldn't find property {0} on target {1}", bindingPropertyName_,
                           BindingTypes::Describe(component)),
        this);
    return nullptr;
  }
  // A missing getter, an empty value or a destroyed object gives null without a message here;
  // Start then logs the null command.
  if (!property->getter) return nullptr;
  const engine::Value value = property->getter(component);
  if (value.IsNone()) return nullptr;
  const auto* ref = value.TryGet<engine::Ref<engine::Object>>();
  if (ref && ref->IsDestroyed()) return nullptr;
  // Casts across from the object to the interface. A value that holds no object reference also
  // ends as null and throws below.
  auto* command = ref ? dynamic_cast<ICommand*>(ref->Get()) : nullptr;
  if (!command) {
    throw InvalidCastException("Unable to cast a " + BindingTypes::TypeOf(value) + " to ICommand");
  }
  return command;
}

// The raw pointer cannot tell whether its target still lives, so commandObject_, which refers to
// the same object, is asked first.
ICommand* CommandBinding::Command() const { return commandObject_ ? command_ : nullptr; }

void CommandBinding::ExecuteCommand() {
  if (ICommand* command = Command()) command->Execute(engine::Value());
}

void CommandBinding::ExecuteCommand(bool isOn) {
  if (ICommand* command = Command()) command->Execute(engine::Value(isOn));
}

void CommandBinding::CanExecuteChanged() {
  ICommand* command = Command();
  if (!command) return;
  // The toggle is tested first here, in Start and in OnDestroy, so all three act on the same
  // control.
  if (engine::ui::Toggle* toggle = cachedToggle_.Get()) {
    toggle->SetInteractable(command->CanExecute(engine::Value()));
  } else if (engine::ui::Button* button = cachedButton_.Get()) {
    button->SetInteractable(command->CanExecute(engine::Value()));
  }
}

void CommandBinding::Start() {
  if (!source_) {
    engine::Debug::LogError(
        engine::FormatArgs("CommandBinding: Source missing! ({0})", Owner().Name()), this);
    return;
  }
  ICommand* command = GetCommand();
  if (!command) {
    engine::Debug::LogError(engine::FormatArgs("ICommand '{0}' null!", bindingPropertyName_), this);
    return;
  }
  command_ = command;
  commandObject_ = dynamic_cast<engine::Object*>(command);
  command->AddCanExecuteChanged(ICommand::Listener(static_cast<const engine::Object*>(this),
                                                   "CanExecuteChanged",
                                                   [this] { CanExecuteChanged(); }));

  if (auto* toggle = GetComponent<engine::ui::Toggle>()) {
    cachedToggle_ = toggle;
    if (auto* toggleCommand = dynamic_cast<IToggleCommand*>(command)) {
      // Fires the toggle's other listeners; this binding does not listen yet.
      if (toggleCommand->InitialState() != toggle->isOn()) {
        toggle->SetIsOn(toggleCommand->InitialState());
      }
    }
    // The handler captures a Ref instead of this, so an event that arrives after the binding is
    // gone finds null and does nothing.
    engine::Ref<CommandBinding> self(this);
    controlListenerId_ = toggle->onValueChanged.Add([self](bool isOn) {
      if (CommandBinding* binding = self.Get()) binding->ExecuteCommand(isOn);
    });
  } else if (auto* button = GetComponent<engine::ui::Button>()) {
    cachedButton_ = button;
    engine::Ref<CommandBinding> self(this);
    controlListenerId_ = button->onClick.Add([self] {
      if (CommandBinding* binding = self.Get()) binding->ExecuteCommand();
    });
  } else {
    engine::Debug::LogWarning("No Toggle or Button found, command binding will not function.",
                              this);
    return;
  }
  // The subscription brings later changes only, so the first state is applied here.
  CanExecuteChanged();
}

void CommandBinding::OnDestroy() {
  // Only this binding's own listener goes: the control's other listeners are
  // not this binding's to remove.
  if (engine::ui::Toggle* toggle = cachedToggle_.Get()) {
    toggle->onValueChanged.Remove(controlListenerId_);
  } else if (engine::ui::Button* button = cachedButton_.Get()) {
    button->onClick.Remove(controlListenerId_);
  }
  if (ICommand* command = Command()) {
    // Owner and name match those given in Start and identify the listener; the callback can
    // therefore be null.
    command->RemoveCanExecuteChanged(
        ICommand::Listener(static_cast<const engine::Object*>(this), "CanExecuteChanged", nullptr));
  }
}

}  // namespace Core::PropertyBindingSystem
