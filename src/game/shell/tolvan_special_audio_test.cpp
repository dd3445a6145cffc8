/*
 * Checks the order of the clips, the return to the first one and the handling of an empty list or
 * a count out of range, by reading back the clip that the AudioSource holds after a stroke.
 */
#include "game/shell/tolvan_special_audio.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace {

class TolvanSpecialAudioTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::SceneObject* laptop = engine::SceneObject::Create("Laptop");
    source = laptop->AddComponent<engine::AudioSource>();
    keys = laptop->AddComponent<TolvanSpecialAudio>();
    for (const char* name : {"Key1", "Key2", "Key3"})
      clips.push_back(engine::AudioClip::Create(name, 100, 1, 1000));
    // One frame lets Start run, so the component has its AudioSource before a test asks for a
    // stroke.
    Frames(1);
  }
  std::string Played() const { return source->clip() ? source->clip()->Name() : ""; }
  engine::AudioSource* source = nullptr;
  TolvanSpecialAudio* keys = nullptr;
  std::vector<engine::AudioClipPtr> clips;
};

TEST_F(TolvanSpecialAudioTest, KeyStrokesPlayTheClipsInTurnAndStartOverAfterTheLast) {
  keys->keyPresses = clips;
  std::vector<std::string> played;
  // Four strokes on three clips force one wrap: the cursor plays 0, 1, 2, 0 and is left at 1.
  for (int i = 0; i < 4; ++i) {
    keys->PlayKeyStroke();
    played.push_back(Played());
    EXPECT_TRUE(source->isPlaying());
  }
  EXPECT_EQ(played, (std::vector<std::string>{"Key1", "Key2", "Key3", "Key1"}));
  EXPECT_EQ(keys->keyPressCount, 1);
}

TEST_F(TolvanSpecialAudioTest, AnEmptyListOrACountBeyondItNeverReadsPastTheClips) {
  keys->PlayKeyStroke();
  EXPECT_EQ(Played(), "");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no key-press clips"), 1);
  keys->keyPresses = clips;
  keys->keyPressCount = 7;  // as an editor might leave it
  // 7 is not below 3, so clip 0 plays.
  keys->PlayKeyStroke();
  EXPECT_EQ(Played(), "Key1");
  EXPECT_EQ(keys->keyPressCount, 1);
}

}  // namespace
