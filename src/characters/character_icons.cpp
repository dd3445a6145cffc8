/*
 * Hides all icons when the component wakes and afterwards switches single ones by name, using the
 * active state of the child objects as the only record of what is shown.
 */
#include "characters/character_icons.h"

#include "app/log.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<CharacterIcons>("Core.CharacterIcons");
  return true;
}();

}  // namespace

void CharacterIcons::Awake() {
  for (const auto& child : Owner().Children()) child->SetActive(false);
}

void CharacterIcons::ShowIcon(const std::string& iconName, bool show) {
  if (!Owner().activeInHierarchy()) {
    engine::Debug::LogWarning(
        Extension::Log::MethodWarning(this, "ShowIcon",
                                      "Object not active, changes may not be visible"),
        this);
  }
  for (const auto& child : Owner().Children()) {
    // The search ends at the first match, so of two children with the same name only the earlier
    // one changes.
    if (child->Name() != iconName) continue;
    child->SetActive(show);
    return;
  }
}

}  // namespace Core
