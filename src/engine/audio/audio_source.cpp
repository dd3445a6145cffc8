/*
 * Simulates playback by moving a main position and a list of one-shot positions forward as frames
 * pass. Update passes the unscaled frame time to Advance unless the listener is paused, and
 * Advance handles loading, looping and reaching the end. Play, Pause and Stop change flags and
 * positions, which isPlaying and the spectrum then read. Scene data comes in through setters
 * registered by field name.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/resources/resources.h"

namespace engine {
namespace {

// A clip that can play: its data is there and it has some length.
bool Playable(const AudioClip& clip) {
  // The length test also protects the loop wrap in Advance, where fmod by zero would give NaN.
  return clip.LoadState() == AudioDataLoadState::Loaded && clip.Length() > 0.0f;
}

// The initializer runs the registration before main or the first use of this file. Number fields
// go through the public setters, so scene values are clamped like those set from code.
const bool kRegistered = [] {
  TypeRegistry::Register<AudioSource>("Engine.AudioSource")
      .Field("clip",
             [](AudioSource& source, const nlohmann::json& value) {
               // Scenes name built-in audio resources by path.
               if (value.is_string())
                 source.SetClip(AudioClip::LoadResource(value.get<std::string>()));
             })
      .Field("volume", [](AudioSource& s, const nlohmann::json& v) { s.SetVolume(v.get<float>()); })
      .Field("pitch", [](AudioSource& s, const nlohmann::json& v) { s.SetPitch(v.get<float>()); })
      .Field("loop", [](AudioSource& s, const nlohmann::json& v) { s.SetLoop(v.get<bool>()); })
      .Field("mute", [](AudioSource& s, const nlohmann::json& v) { s.SetMute(v.get<bool>()); })
      .Field("playOnAwake",
             [](AudioSource& s, const nlohmann::json& v) { s.SetPlayOnAwake(v.get<bool>()); })
      .Field("spatialBlend",
             [](AudioSource& s, const nlohmann::json& v) { s.SetSpatialBlend(v.get<float>()); })
      .Field("priority",
             [](AudioSource& s, const nlohmann::json& v) { s.SetPriority(v.get<int>()); })
      .Field("dopplerLevel",
             [](AudioSource& s, const nlohmann::json& v) { s.SetDopplerLevel(v.get<float>()); })
      .Field("spread",
             [](AudioSource& s, const nlohmann::json& v) { s.SetSpread(v.get<float>()); });
  return true;
}();

}  // namespace

// The playback members are left out of the list and take their defaults: not playing, not paused,
// position 0, no one-shots.
AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip_(other.clip_),
      volume_(other.volume_),
      pitch_(other.pitch_),
      loop_(other.loop_),
      mute_(other.mute_),
      playOnAwake_(other.playOnAwake_),
      spatialBlend_(other.spatialBlend_),
      priority_(other.priority_),
      dopplerLevel_(other.dopplerLevel_),
      spread_(other.spread_),
      outputMixerGroup_(other.outputMixerGroup_),
      filters_(other.filters_) {}

void AudioSource::SetClip(AudioClipPtr clip) {
  // Setting the same clip again must not interrupt it.
  if (clip == clip_) return;
  playing_ = false;
  paused_ = false;
  time_ = 0.0f;
  clip_ = std::move(clip);
}

void AudioSource::Play() {
  if (!clip_) return;
  // A paused source is still marked as playing, so both flags are tested: resuming keeps the
  // position, playing again restarts.
  if (playing_ && !paused_) time_ = 0.0f;
  playing_ = true;
  paused_ = false;
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0.0f;
  oneShots_.clear();
}

void AudioSource::Pause() {
  // An idle source is not marked paused, since the flag would hold back a one-shot started later.
  if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
  if (!clip) return;
  // On a paused source the one-shot is queued and stays at 0 until the pause ends.
  oneShots_.push_back({std::move(clip), volumeScale, 0.0f});
}

bool AudioSource::isPlaying() const { return !paused_ && (playing_ || !oneShots_.empty()); }

void AudioSource::SetTime(float seconds) {
  // NaN and infinities go to the start, as they would spoil the later position arithmetic.
  if (!std::isfinite(seconds) || seconds < 0.0f) {
    time_ = 0.0f;
  } else if (clip_ && clip_->LoadState() == AudioDataLoadState::Loading) {
    // The length is not known yet: keep the position and fit it once the data is in.
    time_ = seconds;
  } else {
    time_ = std::min(seconds, clip_ ? clip_->Length() : 0.0f);
  }
}

int AudioSource::timeSamples() const {
  if (!clip_) return 0;
  // The product is taken in double to keep precision in long clips, and is capped at the frame
  // count. At 1.0 s and 8000 Hz it gives frame 8000.
  return std::min(static_cast<int>(std::floor(static_cast<double>(time_) * clip_->Frequency())),
                  clip_->Samples());
}

void AudioSource::SetTimeSamples(int samples) {
  if (!clip_ || clip_->Frequency() <= 0) return;
  SetTime(static_cast<float>(static_cast<double>(samples) / clip_->Frequency()));
}

void AudioSource::SetVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }
void AudioSource::SetPitch(float pitch) { pitch_ = std::clamp(pitch, -3.0f, 3.0f); }
void AudioSource::SetSpatialBlend(float blend) { spatialBlend_ = std::clamp(blend, 0.0f, 1.0f); }
void AudioSource::SetPriority(int priority) { priority_ = std::clamp(priority, 0, 256); }
void AudioSource::SetDopplerLevel(float level) { dopplerLevel_ = std::clamp(level, 0.0f, 5.0f); }
void AudioSource::SetSpread(float degrees) { spread_ = std::clamp(degrees, 0.0f, 360.0f); }

void AudioSource::GetSpectrumData(std::span<float> out, int channel, FftWindow window) const {
  std::fill(out.begin(), out.end(), 0.0f);
  // isPlaying is also true for a one-shot alone, so playing_ is tested too: one-shots do not
  // contribute to the spectrum.
  if (!isPlaying() || !playing_ || !clip_ || mute_) return;
  ComputeClipSpectrum(*clip_, channel, timeSamples(), window, out);
  for (float& v : out) v *= volume_;
}

std::vector<float> AudioSource::GetSpectrumData(int bins, int channel, FftWindow window) const {
  std::vector<float> out(bins > 0 ? static_cast<std::size_t>(bins) : 0);
  GetSpectrumData(out, channel, window);
  return out;
}

void AudioSource::Advance(float seconds) {
  if (paused_ || seconds <= 0.0f) return;
  if (playing_ && clip_) {
    if (clip_->LoadState() == AudioDataLoadState::Loading) {
      // Waits at the start until the data arrives.
    } else if (!Playable(*clip_)) {
      playing_ = false;
      time_ = 0.0f;
    } else {
      float length = clip_->Length();
      // A position set during loading may lie beyond the clip, so it is fitted first. For 9 s in a
      // 1 s clip, a 0.1 s step goes from 1.0 to 1.1 and counts as reaching the end.
      time_ = std::min(time_, length) + seconds * pitch_;
      if (time_ >= length || time_ < 0.0f) {
        if (loop_) {
          // fmod keeps the sign, so backward play needs the extra addition. In a 2 s clip, 2.2
          // wraps to 0.2 and -0.1 becomes 1.9.
          time_ = std::fmod(time_, length);
          if (time_ < 0.0f) time_ += length;
        } else {
          playing_ = false;
          time_ = 0.0f;
        }
      }
    }
  }
  // One-shots start at 0 and end at their length, so a negative pitch counts by its size;
  // otherwise they would never finish.
  for (auto& shot : oneShots_) shot.time += seconds * std::abs(pitch_);
  std::erase_if(oneShots_, [](const OneShot& shot) {
    // A loading clip has no length yet and would be dropped at once without this test. A failed
    // clip is dropped here.
    return shot.clip->LoadState() != AudioDataLoadState::Loading &&
           shot.time >= shot.clip->Length();
  });
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::Update() {
  if (AudioListener::pause()) return;
  Advance(Time::unscaledDeltaTime());
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
