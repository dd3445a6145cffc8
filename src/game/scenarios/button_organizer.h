#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "foundation/highlander.h"

namespace engine {
class SceneObject;
}
class WorldButton;

// The one place through which scenario scripts offer the learner's actions: a world button with
// a matching corner button per action.
class ButtonOrganizer : public Core::Utilities::Highlander<ButtonOrganizer> {
 public:
  enum class ButtonType { Interact = 0, Inspect = 1, TalkTo = 2 };

  // One offered action. (The bound world action element joins the record with the elements.)
  struct ButtonPairData {
    ButtonPairData(std::string action, ButtonType buttonType,
                   engine::Ref<engine::SceneObject> cornerButton,
                   engine::Ref<::WorldButton> worldButton)
        : Action(std::move(action)),
          ButtonType(buttonType),
          CornerButton(std::move(cornerButton)),
          WorldButton(std::move(worldButton)) {}

    std::string Action;
    ButtonOrganizer::ButtonType ButtonType;
    engine::Ref<engine::SceneObject> CornerButton;
    engine::Ref<::WorldButton> WorldButton;
  };

  // The offered actions, in the order they were added.
  std::vector<ButtonPairData> activeButtons;

  // Hide or show every world button, last pair first; corner buttons stay, and a shown pair's
  // corner button is set back to its full size.
  void HideButtons();
  void ShowButtons();
};
