#pragma once

#include <memory>
#include <vector>

#include "dialogs/game_action.h"

namespace Core::Dialogs {

// The game actions of a dialog, in document order.
class GameActionContainer : public std::vector<std::unique_ptr<GameAction>> {};

}  // namespace Core::Dialogs
