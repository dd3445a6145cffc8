/*
 * Copies the list set in the scene into a map when the component wakes, and answers lookups from
 * that map. Later changes to the list have no effect until OnAwake runs again, which starts from
 * an empty map.
 */
#include "ui/widgets/ui_sound_effect_catalog.h"

#include "engine/core/debug.h"
#include "engine/core/type_registry.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<UISoundEffectCatalog>("Core.Gui.UISoundEffectCatalog");
  return true;
}();

}  // namespace

const char* UISoundEffectTypeName(UISoundEffectType type) {
  switch (type) {
    case UISoundEffectType::ButtonClick:
      return "ButtonClick";
    case UISoundEffectType::ButtonHover:
      return "ButtonHover";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Unknown";
}

void UISoundEffectCatalog::OnAwake() {
  Highlander<UISoundEffectCatalog>::OnAwake();
  _soundEffectsAssetRegistrations.clear();
  for (const UISoundEffectAssetRegistration& registration : _soundEffects) {
    // Emplace leaves an existing entry untouched and returns false, which is how a duplicate is
    // noticed.
    if (!_soundEffectsAssetRegistrations.emplace(registration.Type, registration).second) {
      engine::Debug::LogError(std::string("Multiple registrations for enum: ") +
                                  UISoundEffectTypeName(registration.Type),
                              this);
    }
  }
}

engine::AudioClipPtr UISoundEffectCatalog::GetClip(UISoundEffectType type) const {
  auto it = _soundEffectsAssetRegistrations.find(type);
  return it == _soundEffectsAssetRegistrations.end() ? nullptr : it->second.Clip;
}

}  // namespace Core::Gui
