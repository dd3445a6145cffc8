/*
 * Holds a property change as text; GameActionRunner decides from Value whether it is applied as
 * number or text.
 */
#pragma once

#include <string>
#include <string_view>

#include "dialogs/game_action.h"

namespace Core::Dialogs {

class GameActionSetProperty : public GameAction {
 public:
  static constexpr std::string_view kElementName = "GameActionSetProperty";
  std::string_view ElementName() const override { return kElementName; }
  std::string PropertyName;
  std::string Value;
};

}  // namespace Core::Dialogs
