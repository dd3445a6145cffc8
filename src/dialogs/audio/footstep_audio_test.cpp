/*
 * Drives FootstepAudio through simulated frames with a controller of fixed speed and two real
 * audio sources. Walk advances the engine frame by frame and compares each source before and
 * after, so the steps list records foot, time and volume of every start it sees. The tests then
 * check spacing, alternation and the stopping step from that list. Many begin by standing still,
 * because a fresh component plays its stopping step at once.
 */
#include "dialogs/audio/footstep_audio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "player/i_player_controller.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

// At 1.4 m/s a frame covers 0.035 m, so a 0.35 m step takes about ten frames.
constexpr float kDt = 0.025f;

// A controller that walks straight ahead at a set speed.
class WalkingController : public engine::Component, public IPlayerController {
 public:
  float speed = 0;

  void Update() override { delta_ = engine::Vector3(0, 0, speed * engine::Time::deltaTime()); }
  void Freeze() override {}
  void Unfreeze() override {}
  bool IsFrozen() const override { return false; }
  void SetPosition(const engine::Transform&) override {}
  bool IsMovingForward() const override { return speed > 0; }
  bool IsMovingBackward() const override { return false; }
  bool Enabled() const override { return true; }
  void SetEnabled(bool) override {}
  engine::Vector3 DeltaPosition() const override { return delta_; }
  float AxisSensitivity() const override { return 1; }
  void SetAxisSensitivity(float) override {}

 private:
  engine::Vector3 delta_{0, 0, 0};
};

class FootstepAudioTest : public testsupport::EngineTest {
 protected:
  struct Step {
    char foot;  // 'L' or 'R'
    double time;
    float volume;
  };

  void SetUp() override {
    EngineTest::SetUp();
    player = engine::SceneObject::Create("Player");
    // Kept inactive while it is put together, so that FootstepAudio wakes at the SetActive(true)
    // below, when its sources are already assigned.
    player->SetActive(false);
    controller = player->AddComponent<WalkingController>();
    footsteps = player->AddComponent<FootstepAudio>();
    left = engine::SceneObject::CreateChild("Left", *player)->AddComponent<engine::AudioSource>();
    right = engine::SceneObject::CreateChild("Right", *player)->AddComponent<engine::AudioSource>();
    // Both settings are the opposite of what waking should leave, so the first test can see them
    // change.
    left->SetLoop(true);
    left->SetPlayOnAwake(true);
    footsteps->audioSourceLeftFoot = left;
    footsteps->audioSourceRightFoot = right;
    SetStepLength(0.1f);
    player->SetActive(true);
  }
  void SetStepLength(float seconds) {
    // One channel at 1000 samples per second: 0.1 s becomes 100 samples.
    footsteps->footStepsSounds = {
        engine::AudioClip::Create("Step1", static_cast<int>(seconds * 1000), 1, 1000),
        engine::AudioClip::Create("Step2", static_cast<int>(seconds * 1000), 1, 1000)};
  }
  // Runs `seconds` at the controller's speed, noting every step that starts.
  void Walk(float speed, float seconds) {
    controller->speed = speed;
    // Adding 0.5 rounds to the nearest frame; a quotient just under 12 would otherwise be cut to
    // 11.
    const int frames = static_cast<int>(seconds / kDt + 0.5f);
    for (int i = 0; i < frames; ++i) {
      const bool leftWas = left->isPlaying(), rightWas = right->isPlaying();
      const float leftTime = left->time(), rightTime = right->time();
      Frames(1, kDt);
      // A start shows as idle turning to playing, or as a position that jumped back when a sound
      // ended and began again within one frame.
      if (left->isPlaying() && (!leftWas || left->time() < leftTime))
        steps.push_back({'L', engine::Time::time(), left->volume()});
      if (right->isPlaying() && (!rightWas || right->time() < rightTime))
        steps.push_back({'R', engine::Time::time(), right->volume()});
    }
  }
  int StepsAtVolume(float volume) const {
    int n = 0;
    for (const Step& s : steps) n += s.volume == volume ? 1 : 0;
    return n;
  }

  engine::SceneObject* player = nullptr;
  WalkingController* controller = nullptr;
  FootstepAudio* footsteps = nullptr;
  engine::AudioSource* left = nullptr;
  engine::AudioSource* right = nullptr;
  std::vector<Step> steps;
};

TEST_F(FootstepAudioTest, WakingConfiguresOnlyTheLeftFootSource) {
  EXPECT_FALSE(left->loop());
  EXPECT_FALSE(left->playOnAwake());
  EXPECT_TRUE(right->playOnAwake());  // keeps its scene settings
}

TEST_F(FootstepAudioTest, SlowWalkIsNoWalking) {
  // Below the 0.5 m/s threshold: 0.01 m a frame, where more than 0.0125 m is needed.
  Walk(0.4f, 2);
  EXPECT_EQ(StepsAtVolume(1.0f), 0);
  // Standing (or creeping) counts as a stop: one quiet step, once.
  EXPECT_EQ(StepsAtVolume(footsteps->stoppingStepVolumeDip), 1);
  EXPECT_FLOAT_EQ(footsteps->DistanceToNextStepSound(), footsteps->normalStepSize);
  EXPECT_NEAR(footsteps->playerWalkSpeedDebug, 0.4f, 1e-3f);
}

TEST_F(FootstepAudioTest, WalkingStepsEveryStepSizeOnAlternatingFeet) {
  Walk(0, 0.2f);  // settle: the stopping step and its end
  steps.clear();
  Walk(1.4f, 2);
  // 0.35 m at 1.4 m/s: a step about every 0.25 s.
  ASSERT_GE(steps.size(), 7u);
  // Rounding may make a step take eleven frames instead of ten, 0.275 s instead of 0.25 s, so two
  // seconds hold seven or eight steps.
  ASSERT_LE(steps.size(), 8u);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_FLOAT_EQ(steps[i].volume, 1.0f);
    if (i > 0) {
      EXPECT_NE(steps[i].foot, steps[i - 1].foot);
      EXPECT_NEAR(steps[i].time - steps[i - 1].time, 0.25, 0.03);
    }
  }
  EXPECT_NEAR(footsteps->controllerDeltaDebug, 1.4f * kDt, 1e-5f);
}

TEST_F(FootstepAudioTest, BusyFootHoldsTheStepUntilItsSoundEnds) {
  Walk(0, 0.5f);
  // The third step falls due about 0.5 s after the first, on the same foot, which is then still
  // busy for another 0.1 s.
  SetStepLength(0.6f);  // longer than two steps' spacing
  steps.clear();
  Walk(1.4f, 1.5f);
  ASSERT_GE(steps.size(), 3u);
  for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_NE(steps[i].foot, steps[i - 1].foot);
  // The third step waits for the first foot's 0.6 s sound.
  EXPECT_GE(steps[2].time - steps[0].time, 0.6 - 1e-6);
}

TEST_F(FootstepAudioTest, StoppingPlaysOneQuietStepOnlyWhenNoStepStillSounds) {
  Walk(0, 0.5f);
  steps.clear();
  // Twelve frames give one step near the tenth or eleventh, and its 0.1 s sound outlasts the walk.
  Walk(1.4f, 0.3f);
  ASSERT_EQ(steps.size(), 1u);
  // Stopping while that step still sounds: no stopping step.
  Walk(0, 1);
  EXPECT_EQ(StepsAtVolume(footsteps->stoppingStepVolumeDip), 0);
  // The flag is set although no quiet step was heard, which keeps one from following when the
  // walking step ends.
  EXPECT_TRUE(footsteps->StoppingStepSoundPlayed());

  // Shorter than a single frame, so the foot is idle again when the learner stops.
  SetStepLength(0.02f);
  Walk(1.4f, 0.3f);     // a short step, over by the time the walk stops
  SetStepLength(0.1f);  // long enough for the stopping step to be seen
  Walk(0, 1);
  EXPECT_EQ(StepsAtVolume(footsteps->stoppingStepVolumeDip), 1);
}

TEST_F(FootstepAudioTest, NoStepSoundsOrSourcesPlayNothingAndKeepTheStepOwed) {
  footsteps->footStepsSounds.clear();
  // With sources but no clips the attempt still counts as made, so the distance is refilled and no
  // step stays owed.
  Walk(1.4f, 1);
  EXPECT_TRUE(steps.empty());
  footsteps->audioSourceLeftFoot = nullptr;
  footsteps->audioSourceRightFoot = nullptr;
  Walk(1.4f, 1);
  // Without sources each attempt fails, so the distance keeps falling below zero.
  EXPECT_LT(footsteps->DistanceToNextStepSound(), 0.0f);
}

}  // namespace
}  // namespace Core
