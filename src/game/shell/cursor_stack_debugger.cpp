/*
 * Registers the marker component under its qualified name, with no fields.
 */
#include "game/shell/cursor_stack_debugger.h"

#include "engine/core/type_registry.h"

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<Sandvoll::Brattefjell::CursorStackDebugger>(
      "Sandvoll.Brattefjell.CursorStackDebugger");
  return true;
}();

}  // namespace
