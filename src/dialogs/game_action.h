#pragma once

#include <string_view>

#include "engine/core/object.h"

namespace engine {
class SceneObject;
}

namespace Core::Dialogs {

// An action a dialog runs on a character when the character is given that dialog. Owner is the
// scene object it works on, set at run time.
class GameAction {
 public:
  virtual ~GameAction() = default;
  virtual std::string_view ElementName() const = 0;

  engine::Ref<engine::SceneObject> Owner;
};

}  // namespace Core::Dialogs
