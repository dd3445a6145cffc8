/*
 * Tests that a fired bell repeats its sound the set number of times with the set silence, and that
 * a collision trigger fires only for the learner's collider while it listens. In the sound tests
 * MakeBell() builds the bell and fills sound_, so it has to run before PlaysDuring(), which steps
 * the frames and counts the starts.
 */
#include "player/loop_sound_trigger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "player/collision_trigger.h"
#include "player/reaction_fixture.h"

namespace Core {
namespace {

using Keys = std::vector<std::string>;

class LoopSoundTriggerTest : public ReactionTest {
 protected:
  LoopSoundTrigger* MakeBell(int loops, float delay) {
    engine::SceneObject* bell = engine::SceneObject::Create("Bell", scene_);
    sound_ = bell->AddComponent<engine::AudioSource>();
    sound_->SetClip(engine::AudioClip::Create("ding", 100, 1, 1000));  // 0.1 s
    auto* trigger = bell->AddComponent<LoopSoundTrigger>();
    trigger->_key = "bell";
    trigger->numberOfSoundLoops = loops;
    trigger->delayBetweenLoops = delay;
    trigger->listenAtStart = true;
    // The settings above go in before this frame, which starts the new components.
    Frames(1);
    return trigger;
  }
  // Steps 0.05 s frames for `seconds` and counts the plays that start.
  int PlaysDuring(float seconds) {
    int plays = 0;
    bool was = sound_->isPlaying();
    for (float t = 0; t < seconds; t += 0.05f) {
      Frames(1, 0.05f);
      const bool now = sound_->isPlaying();
      // A start is a change from silent to playing between two frames. A sound already playing on
      // entry is not counted, and the 0.1 s clip spans about two steps, so a replay is not missed.
      if (now && !was) ++plays;
      was = now;
    }
    return plays;
  }
  engine::AudioSource* sound_ = nullptr;
};

TEST_F(LoopSoundTriggerTest, FiringArmsTheGivenNumberOfReplays) {
  struct Case {
    int loops;
    float delay;
    int replays;
  };
  for (const Case& c : {Case{1, 0.5f, 1}, Case{3, 0.2f, 3}, Case{0, 0.5f, 0}}) {
    SCOPED_TRACE(c.loops);
    SetUp();
    LoopSoundTrigger* trigger = MakeBell(c.loops, c.delay);
    EXPECT_FALSE(trigger->wasTriggered);
    trigger->ManualTrigger();
    EXPECT_TRUE(sound_->isPlaying()) << "listening ended: the firing's own play";
    EXPECT_TRUE(trigger->wasTriggered);
    // Three replays at 0.2 s take four rounds of 0.1 s sound and 0.2 s silence, about 1.2 s plus
    // frame steps, so 5 s also covers the closing silence that disarms.
    EXPECT_EQ(PlaysDuring(5.0f), c.replays);
    EXPECT_FALSE(trigger->wasTriggered) << "disarmed after the last silence";
    EXPECT_EQ(trigger->timesLooped, 0);
    TearDown();
  }
}

TEST_F(LoopSoundTriggerTest, ReplaysWaitAtLeastTheDelayAfterASoundEnds) {
  LoopSoundTrigger* trigger = MakeBell(1, 0.5f);
  trigger->ManualTrigger();
  // The replay is due no earlier than 0.6 s after the firing: past this window, but inside the
  // next, which ends near 0.8 s.
  EXPECT_EQ(PlaysDuring(0.5f), 0) << "0.1 s of sound and less than 0.5 s of silence";
  EXPECT_EQ(PlaysDuring(0.3f), 1);
}

TEST_F(LoopSoundTriggerTest, WithoutFiringNothingReplays) {
  MakeBell(2, 0.1f);
  // The bell listens and its source is silent, yet listening alone does not arm the replay.
  EXPECT_EQ(PlaysDuring(2.0f), 0);
}

// The learner's own object walking in fires; anything else does not.
class CollisionTriggerTest : public ReactionTest {};

TEST_F(CollisionTriggerTest, OnlyTheLearnerEnteringWhileListeningFires) {
  Player* learner = MakeLearner({0, 0, 0});
  auto* learnerCollider = learner->Owner().AddComponent<engine::CapsuleCollider>();
  auto* crate = engine::SceneObject::Create("Crate", scene_)->AddComponent<engine::BoxCollider>();
  engine::SceneObject* doorway = engine::SceneObject::Create("Doorway", scene_);
  auto* trigger = doorway->AddComponent<CollisionTrigger>();
  trigger->_key = "doorway";
  Frames(1);

  trigger->OnTriggerEnter(*learnerCollider);
  EXPECT_EQ(Delivered(), Keys{}) << "not listening";
  trigger->SetListen(true);
  trigger->OnTriggerEnter(*crate);
  EXPECT_EQ(Delivered(), Keys{}) << "not the learner";
  control_->SetIsTalking(true);
  trigger->OnTriggerEnter(*learnerCollider);
  EXPECT_EQ(Delivered(), Keys{"doorway"}) << "no talking test";
  // Firing has also ended the listening.
  EXPECT_FALSE(trigger->Listen());
}

}  // namespace
}  // namespace Core
