// Buttons take the listeners a scene file wires to their click, as other wired events do:
//   {"type": "Engine.UI.Button", "fields": {"onClick": [{"target": {"ref": "Overlay"},
//       "component": "LoginError", "method": "Retry"}]}}
// The platform's button knows nothing of wired calls, so the field is added to its type here.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

#include "app/scene_event.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/toggle.h"

namespace Core {
namespace {

// Adds `field` to the control's type: the wired calls run after the control's event `member`,
// with its value.
template <class Control, class Arg>
void WireValueEvent(const char* typeName, const char* field,
                    engine::ui::UiEvent<Arg> Control::*member) {
  engine::TypeRegistry::Register<Control>(typeName).Field(
      field, [field, member](Control& control, const nlohmann::json& entries) {
        auto wired = std::make_shared<SceneEvent<std::decay_t<Arg>>>();
        wired->SetPersistentListeners(entries,
                                      "'" + control.Owner().Name() + "'." + std::string(field));
        (control.*member).Add([wired](Arg value) { wired->Invoke(value); });
      });
}

const bool kRegistered = [] {
  engine::TypeRegistry::Register<engine::ui::Button>("Engine.UI.Button")
      .Field("onClick", [](engine::ui::Button& button, const nlohmann::json& entries) {
        // The wired calls live as long as the listener that runs them.
        auto wired = std::make_shared<SceneEvent<>>();
        wired->SetPersistentListeners(entries, "Button '" + button.Owner().Name() + "'.onClick");
        button.onClick.Add([wired] { wired->Invoke(); });
      });
  // The other controls' events a scene wires: a list's choice, a toggle's switch and the end of
  // editing of a field, each passing its new value on.
  WireValueEvent<engine::ui::Dropdown, int>("Engine.UI.Dropdown", "onValueChanged",
                                            &engine::ui::Dropdown::onValueChanged);
  WireValueEvent<engine::ui::Toggle, bool>("Engine.UI.Toggle", "onValueChanged",
                                           &engine::ui::Toggle::onValueChanged);
  WireValueEvent<engine::ui::InputField, const std::string&>("Engine.UI.InputField", "onEndEdit",
                                                             &engine::ui::InputField::onEndEdit);
  return true;
}();

}  // namespace
}  // namespace Core
