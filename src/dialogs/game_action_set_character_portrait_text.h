#pragma once

#include <string>
#include <string_view>

#include "dialogs/game_action.h"

namespace Core::Dialogs {

// Sets the character's portrait caption; Text is a localization token.
class GameActionSetCharacterPortraitText : public GameAction {
 public:
  static constexpr std::string_view kElementName = "GameActionSetCharacterPortraitText";
  std::string_view ElementName() const override { return kElementName; }
  std::string Text;
};

}  // namespace Core::Dialogs
