#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/bytes.h"
#include "engine/text/result.h"

namespace engine {

enum class AudioDataLoadState { Unloaded, Loading, Loaded, Failed };

class AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;

// A sound: interleaved float samples (-1..1) with their channel count and
// sample rate. Clips decode WAV, Ogg Vorbis and the other formats the sound
// file library reads, from a file or from bytes; a clip whose data is still on
// its way is Loading and becomes Loaded or Failed when the bytes arrive.
// Nothing is played: sources read the samples for their spectrum.
class AudioClip {
 public:
  AudioClip(std::string name, int channels, int frequency, std::vector<float> interleaved);

  // `lengthSamples` frames of silence.
  static AudioClipPtr Create(std::string name, int lengthSamples, int channels, int frequency);
  // Named after the file (without extension); a file that does not decode
  // gives a Failed clip with the reason in Error().
  static AudioClipPtr LoadFile(const std::filesystem::path& path);
  static AudioClipPtr LoadBytes(std::string name, std::span<const std::uint8_t> bytes);
  // A built-in audio resource ("module/Sounds/hello" for
  // resources/module/Sounds/hello.wav or .ogg); null when there is none.
  static AudioClipPtr LoadResource(std::string_view path);
  // A clip whose data is still to come (see Decode).
  static AudioClipPtr Pending(std::string name);

  // Replaces the clip's data with the decoded bytes; a failure leaves the
  // clip Failed and empty.
  Status Decode(std::span<const std::uint8_t> bytes);
  void SetLoadState(AudioDataLoadState state) { loadState_ = state; }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // Seconds.
  float Length() const;
  // Frames (one sample per channel).
  int Samples() const;
  int Channels() const { return channels_; }
  int Frequency() const { return frequency_; }
  AudioDataLoadState LoadState() const { return loadState_; }
  const std::string& Error() const { return error_; }

  std::span<const float> Data() const { return data_; }
  // Copies interleaved samples starting at frame `offsetSamples` into `out`;
  // false when the offset is outside the clip.
  bool GetData(std::span<float> out, int offsetSamples) const;
  bool SetData(std::span<const float> interleaved, int offsetSamples);
  // One channel's sample at a frame, 0 outside the clip.
  float SampleAt(int frame, int channel) const;

  // The clip as a 16-bit PCM WAV file.
  Result<Bytes> EncodeWav() const;

 private:
  std::string name_;
  int channels_ = 0;
  int frequency_ = 0;
  std::vector<float> data_;
  AudioDataLoadState loadState_ = AudioDataLoadState::Unloaded;
  std::string error_;
};

}  // namespace engine
