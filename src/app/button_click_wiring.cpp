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
  return true;
}();

}  // namespace
}  // namespace Core
