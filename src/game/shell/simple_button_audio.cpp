#include "game/shell/simple_button_audio.h"

#include "dialogs/audio/audio_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<SimpleButtonAudio>("SimpleButtonAudio");
  return true;
}();

}  // namespace

void SimpleButtonAudio::Awake() {
  auto* button = Owner().GetComponent<engine::ui::Button>();
  if (!button) return;  // an object without a button has nothing to sound
  // The button lives on this object, so the listener never outlives what it plays for.
  button->onClick.Add([] {
    if (Core::AudioManager::Exists()) Core::AudioManager::Instance().PlayButtonClick(kVolume);
  });
}
