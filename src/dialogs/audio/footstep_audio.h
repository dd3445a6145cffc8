#pragma once

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Core {

class IPlayerController;

// Step sounds of the learner, beside the player's controller: one sound every
// `normalStepSize` metres walked, alternating feet, and one quieter step when
// the learner stops.
class FootstepAudio : public engine::Component {
 public:
  // Scene settings.
  float normalStepSize = 0.35f;    // metres between two step sounds
  float velocityThreshold = 0.5f;  // metres per second above which the learner walks
  float audioPitchMax = 1.2f;
  float audioPitchMin = 0.8f;
  float stoppingStepVolumeDip = 0.2f;  // volume of the step played on stopping
  std::vector<engine::AudioClipPtr> footStepsSounds;
  engine::Ref<engine::AudioSource> audioSourceLeftFoot;
  engine::Ref<engine::AudioSource> audioSourceRightFoot;

  // Last frame's distance and speed, kept for display.
  float controllerDeltaDebug = 0;
  float playerWalkSpeedDebug = 0;

  const engine::Ref<engine::AudioSource>& LeftFootAudio() const { return audioSourceLeftFoot; }
  const engine::Ref<engine::AudioSource>& RightFootAudio() const { return audioSourceRightFoot; }

  // Metres the controller moved in the current frame (0 without a controller).
  float ControllerDelta() const;
  // Plays a step on the foot whose turn it is when that foot's source is idle;
  // false (and the turn stays) when it is busy.
  bool PlayRandomStepSound(bool isStoppingSound);
  // A random step sound at a random pitch on `source`; the turn passes to the
  // other foot. Nothing plays without step sounds.
  void PlayRandomSoundInternal(engine::AudioSource& source, bool isStoppingSound);
  // The left-foot source neither plays on wake nor loops.
  void ConfigureAudioSource();
  float CalculateCurrentStepSize() const { return normalStepSize; }

  // Run-time state, for tests and display.
  float DistanceToNextStepSound() const { return distanceToNextStepSound_; }
  bool StoppingStepSoundPlayed() const { return stoppingStepSoundPlayed_; }
  bool AlternateIsLeftFoot() const { return alternateIsLeftFoot_; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  IPlayerController* playerController_ = nullptr;
  bool stoppingStepSoundPlayed_ = false;
  float distanceToNextStepSound_ = 0;
  bool alternateIsLeftFoot_ = false;
};

}  // namespace Core
