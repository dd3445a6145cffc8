/*
 * Registers OnlyEditor under its name during the program's static initialisation.
 */
#include "game/shell/only_editor.h"

#include "engine/core/type_registry.h"

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<OnlyEditor>("OnlyEditor");
  return true;
}();

}  // namespace
