/*
 * Registers UserPromptProvider under its string name as a side effect of initialising a
 * namespace-scope constant, so nothing calls it.
 */
#include "ui/widgets/user_prompt_provider.h"

#include "engine/core/type_registry.h"
#include "ui/widgets/tool_tip_transitioned_view.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<UserPromptProvider>("Core.Gui.UserPromptProvider");
  return true;
}();

}  // namespace

}  // namespace Core::Gui
