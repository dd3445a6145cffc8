/*
 * Ties a button's click to quitting the application while the component is enabled. OnEnable
 * obtains the button through Button() and records the listener's id and the button that received
 * it; OnDisable uses that record to undo the subscription and then clears it.
 */
#include "game/shell/application_quit_button.h"

#include "engine/core/application.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "game/shell/scene_fields.h"

namespace Sandvoll::Brattefjell {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<ApplicationQuitButton>(
      "Sandvoll.Brattefjell.ApplicationQuitButton")
      .Field("button", [](ApplicationQuitButton& quit, const nlohmann::json& value) {
        quit.button = SceneFields::ComponentOf<engine::ui::Button>(value);
      });
  return true;
}();

}  // namespace

engine::ui::Button* ApplicationQuitButton::Button() {
  // A button from the scene wins; to take effect it must be set before the first OnEnable, which
  // otherwise fills this field.
  if (!button) {
    auto* own = Owner().GetComponent<engine::ui::Button>();
    if (!own) own = Owner().AddComponent<engine::ui::Button>();
    button = engine::Ref<engine::ui::Button>(own);
  }
  return button.Get();
}

void ApplicationQuitButton::QuitApplication() { engine::Application::Quit(); }

void ApplicationQuitButton::OnEnable() {
  engine::ui::Button* target = Button();
  if (!target || clickListener_ >= 0) return;
  engine::Ref<ApplicationQuitButton> self(this);
  clickListener_ = target->onClick.Add([self] {
    if (ApplicationQuitButton* quit = self.Get()) quit->QuitApplication();
  });
  // Remembered apart from the public field, which may point to another button by the time
  // OnDisable runs.
  subscribed_ = engine::Ref<engine::ui::Button>(target);
}

void ApplicationQuitButton::OnDisable() {
  if (engine::ui::Button* target = subscribed_.Get(); target && clickListener_ >= 0)
    target->onClick.Remove(clickListener_);
  clickListener_ = -1;
  subscribed_ = {};
}

}  // namespace Sandvoll::Brattefjell
