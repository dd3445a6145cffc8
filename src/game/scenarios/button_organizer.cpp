#include "game/scenarios/button_organizer.h"

#include "engine/core/scene_object.h"
#include "game/scenarios/world_button.h"

void ButtonOrganizer::HideButtons() {
  for (auto it = activeButtons.rbegin(); it != activeButtons.rend(); ++it) {
    if (WorldButton* button = it->WorldButton.Get()) button->HideButton();
  }
}

void ButtonOrganizer::ShowButtons() {
  for (auto it = activeButtons.rbegin(); it != activeButtons.rend(); ++it) {
    WorldButton* button = it->WorldButton.Get();
    if (!button) continue;
    button->ShowButton();
    if (engine::SceneObject* corner = it->CornerButton.Get())
      corner->GetTransform().SetLocalScale({1, 1, 1});
  }
}
