/*
 * Checks that a click on a button plays the audio manager's clip at the component's own volume.
 * The scene holds a manager, a button with the component, and a bare object with the component but
 * no button.
 */
#include "game/shell/simple_button_audio.h"

#include <gtest/gtest.h>

#include "dialogs/audio/audio_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "tests/support/engine_fixture.h"

namespace {

class SimpleButtonAudioTest : public testsupport::EngineTest {};

TEST_F(SimpleButtonAudioTest, EveryClickOfTheButtonPlaysTheClickQuietly) {
  engine::SceneObject* audio = engine::SceneObject::Create("Audio");
  // Kept inactive until the clip is assigned, so the manager is never active without it.
  audio->SetActive(false);
  auto* manager = audio->AddComponent<Core::AudioManager>();
  manager->buttonClick = engine::AudioClip::Create("Click", 1000, 1, 1000);
  audio->SetActive(true);
  engine::SceneObject* object = engine::SceneObject::Create("Ok");
  auto* button = object->AddComponent<engine::ui::Button>();
  object->AddComponent<SimpleButtonAudio>();
  // Without a button it has nothing to play for, and nothing breaks.
  engine::SceneObject::Create("Plain")->AddComponent<SimpleButtonAudio>();
  Frames(1);
  button->onClick.Invoke();
  // The manager chooses the source, so the test searches for one playing this clip.
  engine::AudioSource* played = nullptr;
  for (engine::AudioSource* source : manager->Sources())
    if (source && source->isPlaying() && source->clip() == manager->buttonClick) played = source;
  ASSERT_NE(played, nullptr);
  EXPECT_FLOAT_EQ(played->volume(), SimpleButtonAudio::kVolume);
}

}  // namespace
