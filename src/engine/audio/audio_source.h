#pragma once

#include <span>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_filters.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/spectrum.h"
#include "engine/core/component.h"

namespace engine {

// Plays a clip on its scene object. Nothing is heard: the play state, the
// position and the spectrum at the position are what callers and tests see.
// The position advances in Update by the frame's unscaled time (sound does not
// slow down with the game's time scale) multiplied by the pitch, and stops at
// the clip's end unless looping. A clip still loading holds the position at
// the start until its data is there. While the listener is paused nothing
// advances.
class AudioSource : public Component {
 public:
  AudioSource() = default;
  // Settings only; a copy starts stopped.
  AudioSource(const AudioSource& other);

  const AudioClipPtr& clip() const { return clip_; }
  // A new clip stops the old one and rewinds.
  void SetClip(AudioClipPtr clip);

  // From the current position; restarts from the start when already playing.
  void Play();
  // Stops and rewinds.
  void Stop();
  // Keeps the position; Play or UnPause continue from it.
  void Pause();
  void UnPause();
  // Plays `clip` once alongside the main clip, without touching it.
  void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);

  // The main clip or a one-shot is playing (a paused source is not playing).
  bool isPlaying() const;
  bool isPaused() const { return paused_; }

  // Seconds into the clip; setting clamps to the clip's length (once a
  // loading clip's data is in).
  float time() const { return time_; }
  void SetTime(float seconds);
  int timeSamples() const;
  void SetTimeSamples(int samples);

  float volume() const { return volume_; }
  void SetVolume(float volume);  // 0..1
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);  // -3..3
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool mute() const { return mute_; }
  void SetMute(bool mute) { mute_ = mute; }
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
  float spatialBlend() const { return spatialBlend_; }
  void SetSpatialBlend(float blend);  // 0 (not positioned) .. 1 (fully 3D)
  int priority() const { return priority_; }
  void SetPriority(int priority);  // 0 (highest) .. 256
  float dopplerLevel() const { return dopplerLevel_; }
  void SetDopplerLevel(float level);  // 0..5
  float spread() const { return spread_; }
  void SetSpread(float degrees);  // 0..360
  const AudioMixerGroupPtr& outputMixerGroup() const { return outputMixerGroup_; }
  void SetOutputMixerGroup(AudioMixerGroupPtr group) { outputMixerGroup_ = std::move(group); }

  AudioFilters& filters() { return filters_; }
  const AudioFilters& filters() const { return filters_; }

  // Spectrum of one channel of the main clip at the current position, scaled
  // by the volume; all zero while nothing plays. out.size() is the bin count,
  // a power of two.
  void GetSpectrumData(std::span<float> out, int channel = 0,
                       FftWindow window = FftWindow::Rectangular) const;
  std::vector<float> GetSpectrumData(int bins, int channel = 0,
                                     FftWindow window = FftWindow::Rectangular) const;

  // Moves the play positions on by `seconds` of real time (Update does this
  // every frame).
  void Advance(float seconds);

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  struct OneShot {
    AudioClipPtr clip;
    float volumeScale;
    float time;
  };

  AudioClipPtr clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = true;
  float spatialBlend_ = 0.0f;
  int priority_ = 128;
  float dopplerLevel_ = 1.0f;
  float spread_ = 0.0f;
  AudioMixerGroupPtr outputMixerGroup_;
  AudioFilters filters_;

  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0.0f;
  std::vector<OneShot> oneShots_;
};

}  // namespace engine
