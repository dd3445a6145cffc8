/*
 * Registers the saved-games view component by name during static initialisation.
 */
#include "game/shell/tolvan_save_game_view.h"

#include "engine/core/type_registry.h"

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<TolvanSaveGameView>("TolvanSaveGameView");
  return true;
}();

}  // namespace
