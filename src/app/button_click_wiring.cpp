// Buttons take the listeners a scene file wires to their click, as other wired events do:
//   {"type": "Engine.UI.Button", "fields": {"onClick": [{"target": {"ref": "Overlay"},
//       "component": "LoginError", "method": "Retry"}]}}
// The platform's button knows nothing of wired calls, so the field is added to its type here.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/scene_event.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/toggle.h"

namespace Core {
namespace {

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
  engine::TypeRegistry::Register<engine::ui::Dropdown>("Engine.UI.Dropdown")
      .Field("onValueChanged", [](engine::ui::Dropdown& list, const nlohmann::json& entries) {
        auto wired = std::make_shared<SceneEvent<int>>();
        wired->SetPersistentListeners(entries,
                                      "Dropdown '" + list.Owner().Name() + "'.onValueChanged");
        list.onValueChanged.Add([wired](int value) { wired->Invoke(value); });
      });
  engine::TypeRegistry::Register<engine::ui::Toggle>("Engine.UI.Toggle")
      .Field("onValueChanged", [](engine::ui::Toggle& toggle, const nlohmann::json& entries) {
        auto wired = std::make_shared<SceneEvent<bool>>();
        wired->SetPersistentListeners(entries,
                                      "Toggle '" + toggle.Owner().Name() + "'.onValueChanged");
        toggle.onValueChanged.Add([wired](bool on) { wired->Invoke(on); });
      });
  engine::TypeRegistry::Register<engine::ui::InputField>("Engine.UI.InputField")
      .Field("onEndEdit", [](engine::ui::InputField& field, const nlohmann::json& entries) {
        auto wired = std::make_shared<SceneEvent<std::string>>();
        wired->SetPersistentListeners(entries, "InputField '" + field.Owner().Name() + "'.onEndEdit");
        field.onEndEdit.Add([wired](const std::string& text) { wired->Invoke(text); });
      });
  return true;
}();

}  // namespace
}  // namespace Core
