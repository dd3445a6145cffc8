/*
 * Turns the distance a player controller covers into footstep sounds. Update reads each frame's
 * movement through ControllerDelta and runs down a distance in metres; when it falls below zero,
 * PlayRandomStepSound tries the foot whose turn it is and PlayRandomSoundInternal picks clip and
 * pitch. The turn passes only once a sound has been started, so a busy foot delays a step rather
 * than skipping it. Standing still refills the distance and allows one quiet step per stop.
 */
#include "dialogs/audio/footstep_audio.h"

#include <glm/geometric.hpp>

#include "engine/core/random.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "player/i_player_controller.h"

namespace Core {
namespace {

engine::AudioSource* SourceField(const nlohmann::json& value) {
  engine::SceneObject* object = value.is_object() ? engine::SceneFile::ResolveRef(value) : nullptr;
  return object ? object->GetComponent<engine::AudioSource>() : nullptr;
}

bool IsPlaying(const engine::Ref<engine::AudioSource>& source) {
  return source && source->isPlaying();
}

const bool kRegistered = [] {
  engine::TypeRegistry::Register<FootstepAudio>("Core.FootstepAudio")
      .Field("normalStepSize", &FootstepAudio::normalStepSize)
      .Field("velocityThreshold", &FootstepAudio::velocityThreshold)
      .Field("audioPitchMax", &FootstepAudio::audioPitchMax)
      .Field("audioPitchMin", &FootstepAudio::audioPitchMin)
      .Field("stoppingStepVolumeDip", &FootstepAudio::stoppingStepVolumeDip)
      .Field("footStepsSounds",
             [](FootstepAudio& f, const nlohmann::json& v) {
               // Cleared first, so a value that is not an array leaves the list empty; entries
               // that are not strings are skipped.
               f.footStepsSounds.clear();
               if (!v.is_array()) return;
               for (const auto& item : v) {
                 if (item.is_string())
                   f.footStepsSounds.push_back(
                       engine::AudioClip::LoadResource(item.get<std::string>()));
               }
             })
      .Field(
          "audioSourceLeftFoot",
          [](FootstepAudio& f, const nlohmann::json& v) { f.audioSourceLeftFoot = SourceField(v); })
      .Field("audioSourceRightFoot", [](FootstepAudio& f, const nlohmann::json& v) {
        f.audioSourceRightFoot = SourceField(v);
      });
  return true;
}();

}  // namespace

void FootstepAudio::Awake() {
  playerController_ = Owner().GetComponent<IPlayerController>();
  ConfigureAudioSource();
}

void FootstepAudio::Start() { distanceToNextStepSound_ = normalStepSize; }

void FootstepAudio::ConfigureAudioSource() {
  if (engine::AudioSource* left = audioSourceLeftFoot.Get()) {
    left->SetPlayOnAwake(false);
    left->SetLoop(false);
  }
}

float FootstepAudio::ControllerDelta() const {
  // The length covers all three axes, so vertical movement counts as distance too.
  return playerController_ ? glm::length(playerController_->DeltaPosition()) : 0.0f;
}

void FootstepAudio::Update() {
  const float delta = ControllerDelta();
  const float dt = engine::Time::deltaTime();
  controllerDeltaDebug = delta;
  // A frame without time (the game paused) has no speed to show.
  playerWalkSpeedDebug = dt > 0 ? delta / dt : 0.0f;

  // Compares distances, which avoids dividing by a zero dt: at 0.5 m/s and a 0.025 s frame the
  // learner must move more than 0.0125 m.
  if (delta > velocityThreshold * dt) {
    distanceToNextStepSound_ -= delta;
    // A busy foot keeps the step owed; it is tried again next frame.
    if (distanceToNextStepSound_ < 0 && PlayRandomStepSound(false))
      distanceToNextStepSound_ = normalStepSize;
    stoppingStepSoundPlayed_ = false;
    return;
  }
  if (IsPlaying(audioSourceLeftFoot) || IsPlaying(audioSourceRightFoot)) {
    // The last walking step still sounds: that is stop enough.
    stoppingStepSoundPlayed_ = true;
  } else if (!stoppingStepSoundPlayed_) {
    // The result is ignored: a stop gets a single attempt, even when no source is there to play
    // it.
    PlayRandomStepSound(true);
    stoppingStepSoundPlayed_ = true;
  }
  // Part of a step walked before the stop is dropped, so the next walk begins with a full step
  // size.
  distanceToNextStepSound_ = normalStepSize;
}

bool FootstepAudio::PlayRandomStepSound(bool isStoppingSound) {
  engine::AudioSource* source =
      alternateIsLeftFoot_ ? audioSourceLeftFoot.Get() : audioSourceRightFoot.Get();
  if (!source || source->isPlaying()) return false;
  PlayRandomSoundInternal(*source, isStoppingSound);
  return true;
}

void FootstepAudio::PlayRandomSoundInternal(engine::AudioSource& source, bool isStoppingSound) {
  if (footStepsSounds.empty()) return;
  const int index = engine::Random::Range(0, static_cast<int>(footStepsSounds.size()));
  source.SetClip(footStepsSounds[static_cast<std::size_t>(index)]);
  source.SetPitch(engine::Random::Range(audioPitchMin, audioPitchMax));
  // Set for every step, since the source would otherwise keep the low volume of an earlier
  // stopping step.
  source.SetVolume(isStoppingSound ? stoppingStepVolumeDip : 1.0f);
  source.Play();
  alternateIsLeftFoot_ = !alternateIsLeftFoot_;
}

}  // namespace Core
