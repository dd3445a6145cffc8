/*
 * Plays a sound when the control on the same object is used. Awake hooks one listener to the
 * control, and the listener calls Play, which looks up the clip anew each time, so a soundEffect
 * changed later is heard at the next click.
 */
#include "ui/widgets/ui_button_sound_effect.h"

#include "dialogs/audio/audio_manager.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "ui/widgets/ui_sound_effect_catalog.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<UIButtonSoundEffect>("Core.Gui.UIButtonSoundEffect");
  return true;
}();

}  // namespace

engine::AudioClipPtr UIButtonSoundEffect::AudioClip() const {
  if (soundEffect) return soundEffect;
  return UISoundEffectCatalog::Instance().GetClip(UISoundEffectType::ButtonClick);
}

void UIButtonSoundEffect::Play() {
  AudioManager::Instance().Play(AudioClip(), 1, false, false, false, nullptr);
}

void UIButtonSoundEffect::Awake() {
  // The control outlives no sound component of its own object, but the listener checks anyway.
  engine::Ref<UIButtonSoundEffect> self(this);
  // Taking any arguments lets one lambda serve both events, the click and the toggle's value
  // change; the values are ignored.
  auto play = [self](auto&&...) {
    if (UIButtonSoundEffect* effect = self.Get()) effect->Play();
  };
  // A button goes before a toggle, so an object with both sounds on clicks only. With neither,
  // nothing is hooked.
  if (auto* button = Owner().GetComponent<engine::ui::Button>()) {
    button->onClick.Add(play);
  } else if (auto* toggle = Owner().GetComponent<engine::ui::Toggle>()) {
    toggle->onValueChanged.Add(play);
  }
}

}  // namespace Core::Gui
