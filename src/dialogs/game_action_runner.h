#pragma once

namespace engine {
class SceneObject;
}

namespace Core::Dialogs {

class GameAction;
class GameActionContainer;

// Applies a dialog's spawn actions to the character that is given the dialog.
class GameActionRunner {
 public:
  // Every action, in order, gets the owner and runs.
  static void Run(GameActionContainer& actions, engine::SceneObject& owner);
  // Every action, in order, reverts (nothing for the present kinds) and loses its owner.
  static void Revert(GameActionContainer& actions);
  static void Run(GameAction& action);
};

}  // namespace Core::Dialogs
