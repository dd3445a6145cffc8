#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "foundation/highlander.h"

namespace Core::Gui {

enum class UISoundEffectType { ButtonClick = 0, ButtonHover = 1 };

const char* UISoundEffectTypeName(UISoundEffectType type);

// One clip of one UI sound kind, set in the scene.
struct UISoundEffectAssetRegistration {
  UISoundEffectType Type = UISoundEffectType::ButtonClick;
  engine::AudioClipPtr Clip;
};

// Maps each UI sound kind to its clip. The registrations are read when the singleton wakes; a
// kind registered twice is an error and its first registration stays.
class UISoundEffectCatalog : public Utilities::Highlander<UISoundEffectCatalog> {
 public:
  // Scene setting.
  std::vector<UISoundEffectAssetRegistration> _soundEffects;

  void OnAwake() override;

  // The registered clip of that kind; null when the kind has none.
  engine::AudioClipPtr GetClip(UISoundEffectType type) const;
  engine::AudioClipPtr operator[](UISoundEffectType type) const { return GetClip(type); }

 private:
  std::map<UISoundEffectType, UISoundEffectAssetRegistration> _soundEffectsAssetRegistrations;
};

}  // namespace Core::Gui
