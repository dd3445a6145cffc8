#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {
class Button;
}

namespace Sandvoll::Brattefjell {

// Quits the application when its button is clicked: the button set in the scene, or else the
// one on its own object, added when there is none.
class ApplicationQuitButton : public engine::Component {
 public:
  engine::Ref<engine::ui::Button> button;

  // The button in use, found or added on first request and remembered.
  engine::ui::Button* Button();
  void QuitApplication();

  void OnEnable() override;
  void OnDisable() override;

 private:
  int clickListener_ = -1;
  engine::Ref<engine::ui::Button> subscribed_;
};

}  // namespace Sandvoll::Brattefjell
