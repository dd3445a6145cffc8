/*
 * Drives a source through simulated frames and checks its play state, position and spectrum. The
 * fixture gives each test a fresh source with two seconds of silence, so expected positions follow
 * from frame count, frame time and pitch. Tests needing sound build a two-tone clip, and those on
 * loading use pending clips filled by Decode. The last tests cover enabling, copying and setting
 * fields by name.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/audio_listener.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

// One second of `firstHz` followed by one second of `secondHz`, mono, 8 kHz.
AudioClipPtr TwoTones(double firstHz, double secondHz) {
  constexpr int kRate = 8000;
  std::vector<float> data(2 * kRate);
  for (int i = 0; i < 2 * kRate; ++i) {
    // The tone changes at sample 8000, so a position past 1.0 s reads the second frequency.
    double hz = i < kRate ? firstHz : secondHz;
    data[static_cast<std::size_t>(i)] =
        0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / kRate));
  }
  return std::make_shared<AudioClip>("tones", 1, kRate, std::move(data));
}

// Sets up one scene object with an audio source for each test. The listener's volume and pause
// switch are static and outlive a test, so they are reset both before and after.
class AudioSourceTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    AudioListener::ResetGlobals();
    object_ = SceneObject::Create("Speaker");
    source_ = object_->AddComponent<AudioSource>();
    // 16000 mono frames at 8000 Hz make the two seconds that the position checks rely on.
    source_->SetClip(AudioClip::Create("two seconds", 16000, 1, 8000));
  }
  void TearDown() override {
    AudioListener::ResetGlobals();
    EngineTest::TearDown();
  }

  SceneObject* object_ = nullptr;
  AudioSource* source_ = nullptr;
};

TEST_F(AudioSourceTest, PlaysForTheClipsLengthScaledByPitch) {
  source_->Play();
  EXPECT_TRUE(source_->isPlaying());
  Frames(10, 0.1f);
  EXPECT_NEAR(source_->time(), 1.0f, 1e-4f);
  EXPECT_EQ(source_->timeSamples(), 8000);
  source_->SetPitch(2.0f);
  // Four frames of 0.1 s at pitch 2 add 0.8 s to the 1.0 s already played. The next frame adds 0.2
  // s and reaches the end.
  Frames(4, 0.1f);
  EXPECT_NEAR(source_->time(), 1.8f, 1e-4f);
  Frames(1, 0.1f);
  EXPECT_FALSE(source_->isPlaying()) << "stops at the end";
  EXPECT_EQ(source_->time(), 0.0f);
}

TEST_F(AudioSourceTest, LoopingWrapsAroundTheEnd) {
  source_->SetLoop(true);
  source_->SetTime(1.9f);
  source_->Play();
  // 1.9 s plus 0.3 s is 2.2 s, which wraps to 0.2 s in the two-second clip.
  Frames(3, 0.1f);
  EXPECT_TRUE(source_->isPlaying());
  EXPECT_NEAR(source_->time(), 0.2f, 1e-3f);
}

TEST_F(AudioSourceTest, PauseKeepsThePositionAndStopRewinds) {
  source_->SetTime(0.5f);  // a position set before playing is where it starts
  source_->Play();
  Frames(2, 0.25f);
  source_->Pause();
  EXPECT_FALSE(source_->isPlaying());
  // These frames must add nothing: the 1.0 s is the start at 0.5 s plus two frames of 0.25 s
  // before the pause.
  Frames(4, 0.25f);
  EXPECT_NEAR(source_->time(), 1.0f, 1e-4f);
  source_->UnPause();
  Frames(1, 0.25f);
  EXPECT_NEAR(source_->time(), 1.25f, 1e-4f);
  source_->Pause();
  source_->Play();  // Play after a pause continues too
  EXPECT_NEAR(source_->time(), 1.25f, 1e-4f);
  source_->Play();  // Play while playing starts over
  EXPECT_EQ(source_->time(), 0.0f);
  Frames(1, 0.25f);
  source_->Stop();
  EXPECT_FALSE(source_->isPlaying());
  EXPECT_EQ(source_->time(), 0.0f);
}

TEST_F(AudioSourceTest, PositionIgnoresTheTimeScaleButHonoursTheListenerPause) {
  // With the time scale at zero, scaled frame time would leave the position at 0.
  Time::SetTimeScale(0.0f);
  source_->Play();
  Frames(2, 0.25f);
  EXPECT_NEAR(source_->time(), 0.5f, 1e-4f);
  AudioListener::SetPause(true);
  Frames(2, 0.25f);
  EXPECT_NEAR(source_->time(), 0.5f, 1e-4f);
  // The listener's pause stops the advance in Update but does not alter the source's own play
  // state.
  EXPECT_TRUE(source_->isPlaying());
  Time::SetTimeScale(1.0f);
}

TEST_F(AudioSourceTest, ClipsAndPositionsAreCheckedOnTheWayIn) {
  source_->SetTime(5.0f);
  EXPECT_EQ(source_->time(), 2.0f);
  source_->SetTime(-1.0f);
  EXPECT_EQ(source_->time(), 0.0f);
  // NaN compares false with everything, so a plain range check would let it through.
  source_->SetTime(std::nanf(""));
  EXPECT_EQ(source_->time(), 0.0f);
  source_->SetVolume(3.0f);
  source_->SetPriority(-5);
  EXPECT_EQ(source_->volume(), 1.0f);
  EXPECT_EQ(source_->priority(), 0);

  source_->Play();
  source_->SetClip(AudioClip::Create("other", 100, 1, 8000));
  EXPECT_FALSE(source_->isPlaying()) << "a new clip stops the old one";
  source_->SetClip(nullptr);
  source_->Play();
  EXPECT_FALSE(source_->isPlaying()) << "nothing to play";
}

TEST_F(AudioSourceTest, AClipStillLoadingWaitsAndAFailedOneStops) {
  auto pending = AudioClip::Pending("streamed");
  source_->SetClip(pending);
  source_->SetTime(0.5f);  // a start position given before the length is known
  source_->Play();
  // The position must stay exactly at 0.5 s, hence the exact comparison below, while the source
  // still reports that it plays.
  Frames(5, 0.1f);
  EXPECT_TRUE(source_->isPlaying());
  EXPECT_EQ(source_->time(), 0.5f);
  AudioClip data("d", 1, 8000, std::vector<float>(8000, 0.1f));
  ASSERT_TRUE(pending->Decode(data.EncodeWav().Value()));
  // Playback goes on from the position kept during loading: 0.5 s plus two frames of 0.1 s.
  Frames(2, 0.1f);
  EXPECT_NEAR(source_->time(), 0.7f, 1e-4f);

  // A position beyond the clip that arrives is fitted to its end: it stops.
  auto late = AudioClip::Pending("late");
  source_->SetClip(late);
  source_->SetTime(9.0f);
  source_->Play();
  ASSERT_TRUE(late->Decode(data.EncodeWav().Value()));
  Frames(1, 0.1f);
  EXPECT_FALSE(source_->isPlaying());

  auto broken = AudioClip::LoadBytes("broken", ToBytes("not audio"));
  source_->SetClip(broken);
  // Play accepts a failed clip and marks the source as playing; the first advance finds it
  // unplayable and stops.
  source_->Play();
  Frames(1, 0.1f);
  EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsPlayBesideTheMainClip) {
  source_->PlayOneShot(AudioClip::Create("click", 800, 1, 8000), 0.2f);  // 0.1 s
  EXPECT_TRUE(source_->isPlaying());
  // The one-shot has its own position, so the main one stays at 0.
  EXPECT_EQ(source_->time(), 0.0f);
  Frames(1, 0.05f);
  EXPECT_TRUE(source_->isPlaying());
  // 0.05 s plus 0.06 s passes the click's 0.1 s, and the last one-shot is removed.
  Frames(1, 0.06f);
  EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioSourceTest, SpectrumFollowsThePlayPositionAndVolume) {
  // 64 bins over 0..4000 Hz: 62.5 Hz each.
  source_->SetClip(TwoTones(10 * 62.5, 40 * 62.5));
  // The clip holds sound, so zeros here come from the stopped state and not from silent data.
  EXPECT_EQ(std::ranges::max(source_->GetSpectrumData(64)), 0.0f) << "not playing";
  source_->Play();
  auto peak = [](const std::vector<float>& s) { return std::ranges::max_element(s) - s.begin(); };
  // The block is 128 samples, in which 625 Hz makes exactly 10 cycles, so the peak falls on bin 10
  // and shows the tone's amplitude of 0.5.
  auto first = source_->GetSpectrumData(64, 0, FftWindow::BlackmanHarris);
  EXPECT_EQ(peak(first), 10);
  EXPECT_NEAR(first[10], 0.5f, 0.02f);
  // 1.2 s lies in the 2500 Hz half, which is bin 40. No frame has to pass, as the spectrum reads
  // the position directly, and volume 0.5 halves the peak to 0.25.
  source_->SetTime(1.2f);
  source_->SetVolume(0.5f);
  auto second = source_->GetSpectrumData(64, 0, FftWindow::BlackmanHarris);
  EXPECT_EQ(peak(second), 40);
  EXPECT_NEAR(second[40], 0.25f, 0.01f);
  source_->SetMute(true);
  EXPECT_EQ(std::ranges::max(source_->GetSpectrumData(64)), 0.0f);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabledAndDisablingStops) {
  SceneObject* sleeper = SceneObject::Create("Sleeper");
  // The object is inactive while the clip is set, so activation is what starts playback.
  sleeper->SetActive(false);
  auto* source = sleeper->AddComponent<AudioSource>();
  source->SetClip(AudioClip::Create("ambience", 8000, 1, 8000));
  EXPECT_FALSE(source->isPlaying());
  sleeper->SetActive(true);
  EXPECT_TRUE(source->isPlaying());
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());

  // Enabling again would otherwise restart the clip, as at the activation above.
  source->SetPlayOnAwake(false);
  source->SetEnabled(true);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ACopyTakesTheSettingsButNotThePlayback) {
  source_->SetVolume(0.3f);
  source_->SetLoop(true);
  source_->filters().highPass.enabled = true;
  source_->filters().highPass.cutoffFrequency = 300.0f;
  source_->Play();
  // One frame moves the original off 0, so the copy's zero position shows that playback was not
  // copied.
  Frames(1, 0.1f);
  AudioSource copy(*source_);
  EXPECT_EQ(copy.clip(), source_->clip());
  EXPECT_EQ(copy.volume(), 0.3f);
  EXPECT_TRUE(copy.loop());
  EXPECT_TRUE(copy.filters().highPass.enabled);
  EXPECT_EQ(copy.filters().highPass.cutoffFrequency, 300.0f);
  EXPECT_FALSE(copy.isPlaying());
  EXPECT_EQ(copy.time(), 0.0f);
}

TEST_F(AudioSourceTest, ScenesSetItsFieldsByName) {
  // The type is registered as Engine.AudioSource; this lookup shows that the name without its
  // prefix finds it too.
  const TypeInfo* type = TypeRegistry::FindByName("AudioSource");
  ASSERT_NE(type, nullptr);
  ASSERT_NE(type->FindField("volume"), nullptr);
  // 0.25 is exact in binary, so it survives the change from double to float and can be compared
  // exactly.
  type->FindField("volume")->setter(source_, 0.25);
  type->FindField("playOnAwake")->setter(source_, false);
  EXPECT_EQ(source_->volume(), 0.25f);
  EXPECT_FALSE(source_->playOnAwake());
  EXPECT_NE(TypeRegistry::FindByName("AudioListener"), nullptr);
}

}  // namespace
}  // namespace engine
