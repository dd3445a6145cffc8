#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
}

namespace Core {

class Expressions;

// Moves a character's mouth while its voice plays, from the sound itself: the loudness of the
// voice band drives either viseme expressions (a fresh random one at each syllable, a dedicated
// one for hissing sounds) or the opening of a jaw bone. A voice is followed from the moment
// StartLipsync hands over its source: the source, and the clip it holds at that moment, are what
// the mouth follows. There is no stop: a source that stops or changes its clip is no longer
// followed.
class LipsyncManager : public engine::Component {
 public:
  enum class RotationAxis { X = 0, Y = 1, Z = 2 };

  // The voice band, Hz.
  static constexpr float LOW_PASS_FREQUENCY = 300.0f;
  static constexpr float HIGH_PASS_FREQUENCY = 8000.0f;
  static constexpr int kSibilantBins = 64;

  LipsyncManager() = default;
  // Settings only; a copy follows no voice.
  LipsyncManager(const LipsyncManager& other);

  // Scene settings.
  bool useBlendshapes = false;
  // The jaw bone, for the bone mode.
  engine::Ref<engine::SceneObject> jawTransform;
  // Loudness to weight: viseme weight 0..1, or jaw angle in degrees.
  float rotationMultiplier = 200.0f;
  RotationAxis rotationAxis = RotationAxis::Z;
  std::vector<std::string> vismes;
  std::string sibilantVisme = "RR Viseme";
  int numSamples = 256;
  float fMax = 44100.0f;
  int sizeFilter = 5;

  // Follows `audioSource` and the clip on it now; a null source leaves the earlier one.
  void StartLipsync(engine::AudioSource* audioSource);

  // The source followed (null before the first start, or once it is destroyed) and the clip it
  // held when it was handed over.
  engine::AudioSource* CurrentAudioSource() const { return currentAudioSource_.Get(); }
  const engine::AudioClipPtr& CurrentAudioClip() const { return currentAudioClip_; }

  // Whether the voice handed over is playing: the followed source plays the clip it held then.
  // Written once a frame after animation; true until then once set.
  bool IsTalking() const { return isTalking_; }
  void SetIsTalking(bool value) { isTalking_ = value; }

  // The viseme held now and the one before (empty when none).
  const std::string& CurrentViseme() const { return visme_; }
  const std::string& PreviousViseme() const { return previousVisme_; }
  // Inside a syllable.
  bool GoingUp() const { return goingUp_; }
  // The last band averages of the sibilant test.
  float SibilantSpaceAvg() const { return sibilantSpaceAvg_; }
  float BelowSibilantAvg() const { return belowSibilantAvg_; }
  float AboveSibilantAvg() const { return aboveSibilantAvg_; }

  // The mean spectrum magnitude of the followed voice between two frequencies (Hz).
  float BandVol(float fLow, float fHigh);
  // A moving average over the last `sizeFilter` samples, kept as a running sum.
  float GetTimedAverage(float sample);
  // Whether the followed voice hisses now.
  bool DetectSibilant();

  void Start() override;
  // The frame's look at the voice, after all animation.
  void LateUpdate() override;

  // The lip-sync of a person: the one on the holder's own object, else the first one below it
  // (the rig usually sits on a child). Null when there is none.
  static LipsyncManager* Of(const engine::Component* holder);

 private:
  void SetViseme(const std::string& name, float weight);
  // A random name of `vismes`; the current one when the list is empty.
  std::string RandomViseme() const;
  void DriveVisemes(float weight);

  engine::Ref<engine::AudioSource> currentAudioSource_;
  engine::AudioClipPtr currentAudioClip_;
  bool isTalking_ = false;

  engine::Vector3 initialJawRotation_{0, 0, 0};
  std::vector<float> samples_;
  std::vector<float> spectrum_;
  std::vector<float> filter_;
  float filterSum_ = 0.0f;
  int posFilter_ = 0;
  int filterSamples_ = 0;
  engine::Ref<Expressions> expressions_;
  std::string visme_;
  std::string previousVisme_;
  bool goingUp_ = false;
  float sibilantVisemeTime_ = 0.0f;
  float sibilantSpaceAvg_ = 0.0f;
  float belowSibilantAvg_ = 0.0f;
  float aboveSibilantAvg_ = 0.0f;
};

}  // namespace Core
