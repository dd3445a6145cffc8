#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dialogs/game_action_container.h"
#include "dialogs/game_action_set_property.h"
#include "dialogs/models/camera_transform_meta.h"

namespace Core::Dialogs::Models {

class DialogMeta {
 public:
  Dialogs::GameActionContainer SpawnGameActions;
  // Empty when the document has no "CameraTransform".
  std::optional<CameraTransformMeta> CameraTransform;

  // The property actions in list order; empty when there are none.
  std::vector<GameActionSetProperty*> GetAllGameActionSetproperties() const;
  // The localized text of the first portrait action; nothing when there is none.
  std::optional<std::string> GetCharacterPortraitText() const;
};

}  // namespace Core::Dialogs::Models
