/*
 * Replays a trigger's sound after it fires. Trigged() arms the replay and zeroes its counters;
 * Update() then polls the audio source, marks the time at which it finds it silent and, once the
 * delay has passed, either plays again or disarms.
 */
#include "player/loop_sound_trigger.h"

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<LoopSoundTrigger>("Core.LoopSoundTrigger")
      .BaseType<Trigger>()
      .Field("numberOfSoundLoops", &LoopSoundTrigger::numberOfSoundLoops)
      .Field("delayBetweenLoops", &LoopSoundTrigger::delayBetweenLoops);
  return true;
}();

}  // namespace

void LoopSoundTrigger::Trigged(const std::string& keyOverride) {
  Trigger::Trigged(keyOverride);
  // Nothing else arms the replay: firing is what the loops follow.
  wasTriggered = true;
  timesLooped = 0;
  timeSincePlayEnd = 0.0f;
}

void LoopSoundTrigger::Update() {
  Trigger::Update();
  engine::AudioSource* source = AudioSource();
  if (!wasTriggered || !source || source->isPlaying()) return;
  const auto now = static_cast<float>(engine::Time::timeSinceLevelLoad());
  if (timeSincePlayEnd == 0.0f) timeSincePlayEnd = now;
  // With an end marked at 2.0 and a delay of 0.5, a frame at 2.5 still waits; the first later one
  // goes on.
  if (!(now > timeSincePlayEnd + delayBetweenLoops)) return;
  timeSincePlayEnd = 0.0f;
  if (timesLooped >= numberOfSoundLoops) {  // a negative count disarms too
    wasTriggered = false;
    timesLooped = 0;
  } else {
    source->Play();
    ++timesLooped;
  }
}

}  // namespace Core
