/*
 * Runs walkers through steady movement of different sizes and checks whether the footstep source
 * plays afterwards. Each case sets the playing state first, so both starting and leaving alone are
 * covered.
 */
#include "game/shell/simple_footstep_player.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace {

class SimpleFootstepPlayerTest : public testsupport::EngineTest {};

TEST_F(SimpleFootstepPlayerTest, OnlyAClearStepStartsTheLoopAndOnlyStandingStillStopsIt) {
  struct Case {
    const char* what;
    float stepPerFrame;
    bool playingBefore, playingAfter;
  } cases[] = {
      {"a walk starts a silent loop", 0.05f, false, true},
      {"a walk keeps a loop going", 0.05f, true, true},
      {"a shuffle keeps a loop going", 0.005f, true, true},
      {"a shuffle leaves a silent loop silent", 0.005f, false, false},
      {"standing still stops the loop", 0, true, false},
      {"moving up and down is no step", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::SceneObject* walker = engine::SceneObject::Create("Walker");
    walker->GetTransform().SetPosition({3, 0, 3});
    auto* source = walker->AddComponent<engine::AudioSource>();
    source->SetClip(engine::AudioClip::Create("Steps", 44100, 1, 44100));
    source->SetLoop(true);
    auto* player = walker->AddComponent<SimpleFootstepPlayer>();
    player->audioSource = source;
    // Start records the position in this frame, before the first step. Playing comes after it,
    // since a frame of standing still would stop the loop.
    Frames(1);
    if (c.playingBefore) source->Play();
    for (int i = 1; i <= 3; ++i) {
      const float step = c.stepPerFrame * static_cast<float>(i);
      // Height rises by 1 each frame in every case, while x goes 3.05, 3.10, 3.15 for a walk; only
      // x may count.
      walker->GetTransform().SetPosition({3 + step, static_cast<float>(i), 3});
      Frames(1);
    }
    EXPECT_EQ(source->isPlaying(), c.playingAfter);
    engine::Engine::Destroy(walker);
    Frames(1);
  }
}

}  // namespace
