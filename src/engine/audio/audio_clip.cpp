/*
 * Turns sound files into interleaved float samples held in memory, gives access to ranges of them,
 * and encodes them back as 16-bit WAV. libsndfile does the format work through callbacks over a
 * memory buffer, so decoding and encoding touch no file themselves. The loaders start from a
 * pending clip and let Decode fill it or mark it failed, so a failed load still yields a clip
 * carrying its state and error; a resource that is not found yields null instead. Offsets and
 * lengths count frames, one sample per channel, while the stored vector counts single floats.
 */
#include "engine/audio/audio_clip.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

#include "engine/resources/files.h"
#include "engine/resources/resources.h"

namespace engine {
namespace {

// Files claiming more channels than any real recording are treated as damaged.
constexpr int kMaxChannels = 64;

// The sound file library reads from and writes to memory through these.
struct MemoryFile {
  // Set for decoding, while output is set for encoding. Neither buffer is owned, so both must
  // outlive the open sound handle.
  const std::uint8_t* input = nullptr;
  Bytes* output = nullptr;
  sf_count_t size = 0;
  sf_count_t position = 0;
};

sf_count_t Length(void* user) { return static_cast<MemoryFile*>(user)->size; }

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
  auto* file = static_cast<MemoryFile*>(user);
  sf_count_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? file->size : 0;
  sf_count_t target = base + offset;
  // A target before the start is refused and the position stays put. One past the end is accepted,
  // and Read then delivers nothing.
  if (target < 0) return -1;
  file->position = target;
  return target;
}

sf_count_t Read(void* ptr, sf_count_t count, void* user) {
  auto* file = static_cast<MemoryFile*>(user);
  // A writer reads back the header it wrote, so reads serve either buffer.
  const std::uint8_t* data = file->input != nullptr ? file->input : file->output->data();
  // With size 100 and position 96, a request for 10 bytes yields 4. A position past the end or a
  // negative count yields 0.
  sf_count_t n =
      std::clamp<sf_count_t>(file->size - file->position, 0, std::max<sf_count_t>(count, 0));
  if (n > 0) std::memcpy(ptr, data + file->position, static_cast<std::size_t>(n));
  file->position += n;
  return n;
}

sf_count_t Write(const void* ptr, sf_count_t count, void* user) {
  auto* file = static_cast<MemoryFile*>(user);
  if (file->output == nullptr || count < 0) return 0;
  auto end = static_cast<std::size_t>(file->position + count);
  // The buffer grows only when the write ends beyond it, so going back to rewrite the header
  // leaves the audio after it intact.
  if (file->output->size() < end) file->output->resize(end);
  std::memcpy(file->output->data() + file->position, ptr, static_cast<size_t>(count));
  file->position += count;
  file->size = std::max<sf_count_t>(file->size, file->position);
  return count;
}

sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->position; }

// The callbacks are matched by position, so their order must follow the fields of SF_VIRTUAL_IO.
SF_VIRTUAL_IO kMemoryIo = {Length, Seek, Read, Write, Tell};

struct Decoded {
  int channels = 0;
  int frequency = 0;
  std::vector<float> data;
};

Result<Decoded> DecodeBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return Failure{"no audio data"};
  MemoryFile file;
  file.input = bytes.data();
  file.size = static_cast<sf_count_t>(bytes.size());
  SF_INFO info{};
  SNDFILE* sound = sf_open_virtual(&kMemoryIo, SFM_READ, &info, &file);
  if (sound == nullptr)
    return Failure{std::string("not a readable sound file: ") + sf_strerror(nullptr)};
  // Checked before the channel count sizes the chunk buffer below, which the limit keeps to 4096 x
  // 64 floats.
  if (info.channels <= 0 || info.channels > kMaxChannels || info.samplerate <= 0) {
    sf_close(sound);
    return Failure{"the sound file's format is damaged"};
  }
  Decoded decoded;
  decoded.channels = info.channels;
  decoded.frequency = info.samplerate;
  // The header's frame count is only a hint: a damaged file may claim more
  // frames than it holds, so read until the data ends.
  constexpr sf_count_t kChunkFrames = 4096;
  std::vector<float> chunk(static_cast<std::size_t>(kChunkFrames * info.channels));
  for (;;) {
    // Counts frames, not floats: 4096 stereo frames fill 8192 floats. The last chunk is usually
    // short, so just the part that was filled is appended.
    sf_count_t frames = sf_readf_float(sound, chunk.data(), kChunkFrames);
    if (frames <= 0) break;
    decoded.data.insert(decoded.data.end(), chunk.begin(),
                        chunk.begin() + static_cast<std::ptrdiff_t>(frames * info.channels));
  }
  int error = sf_error(sound);
  // Copied into a string before the handle is closed, as the message is looked up through that
  // handle.
  std::string errorText = error != SF_ERR_NO_ERROR ? sf_strerror(sound) : "";
  sf_close(sound);
  // An error after some audio was read is tolerated: the part that decoded is kept as the clip.
  if (error != SF_ERR_NO_ERROR && decoded.data.empty()) {
    return Failure{"the sound data does not decode: " + errorText};
  }
  return decoded;
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> interleaved)
    : name_(std::move(name)),
      channels_(std::max(channels, 0)),
      frequency_(std::max(frequency, 0)),
      data_(std::move(interleaved)),
      loadState_(AudioDataLoadState::Loaded) {
  // Drops an incomplete last frame, so the size stays a multiple of the channel count: 7 floats in
  // stereo become 6.
  if (channels_ > 0) data_.resize(data_.size() / static_cast<std::size_t>(channels_) * channels_);
}

AudioClipPtr AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
  // Both factors are widened before multiplying, so a long clip does not overflow int, and
  // negative ones count as 0.
  std::size_t count = static_cast<std::size_t>(std::max(lengthSamples, 0)) *
                      static_cast<std::size_t>(std::max(channels, 0));
  return std::make_shared<AudioClip>(std::move(name), channels, frequency,
                                     std::vector<float>(count, 0.0f));
}

AudioClipPtr AudioClip::LoadFile(const std::filesystem::path& path) {
  auto clip = Pending(path.stem().string());
  auto bytes = Files::ReadAllBytes(path);
  if (!bytes) {
    clip->loadState_ = AudioDataLoadState::Failed;
    clip->error_ = bytes.Error();
    return clip;
  }
  // Decode has already marked the clip failed and stored its message; this replaces the message
  // with one that names the file.
  if (Status status = clip->Decode(*bytes); !status)
    clip->error_ = path.string() + ": " + status.Error();
  return clip;
}

AudioClipPtr AudioClip::LoadBytes(std::string name, std::span<const std::uint8_t> bytes) {
  // The status can be dropped because the clip keeps the same outcome in its load state and error.
  auto clip = Pending(std::move(name));
  (void)clip->Decode(bytes);
  return clip;
}

AudioClipPtr AudioClip::LoadResource(std::string_view path) {
  auto file = Resources::Find(path, {".wav", ".ogg"});
  if (!file) return nullptr;
  auto clip = LoadFile(*file);
  // Named like the resource, whatever the file's extension.
  clip->name_ = std::filesystem::path(path).filename().string();
  return clip;
}

AudioClipPtr AudioClip::Pending(std::string name) {
  auto clip = std::make_shared<AudioClip>(std::move(name), 0, 0, std::vector<float>{});
  // Overrides the Loaded state that the constructor sets.
  clip->loadState_ = AudioDataLoadState::Loading;
  return clip;
}

Status AudioClip::Decode(std::span<const std::uint8_t> bytes) {
  auto decoded = DecodeBytes(bytes);
  if (!decoded) {
    // Clears the format and samples together, so a failed clip reports no length and holds no old
    // audio.
    channels_ = 0;
    frequency_ = 0;
    data_.clear();
    loadState_ = AudioDataLoadState::Failed;
    error_ = decoded.Error();
    return Failure{error_};
  }
  channels_ = decoded->channels;
  frequency_ = decoded->frequency;
  data_ = std::move(decoded->data);
  loadState_ = AudioDataLoadState::Loaded;
  error_.clear();
  return Status::Ok();
}

int AudioClip::Samples() const {
  // Frames per channel: 96000 floats in stereo are 48000 samples, which at 48000 Hz make a
  // Length() of one second.
  return channels_ > 0 ? static_cast<int>(data_.size() / static_cast<std::size_t>(channels_)) : 0;
}

float AudioClip::Length() const {
  return frequency_ > 0 ? static_cast<float>(static_cast<double>(Samples()) / frequency_) : 0.0f;
}

bool AudioClip::GetData(std::span<float> out, int offsetSamples) const {
  // An offset equal to Samples() is valid and gives pure silence.
  if (offsetSamples < 0 || offsetSamples > Samples() || channels_ == 0) return false;
  std::size_t start = static_cast<std::size_t>(offsetSamples) * channels_;
  // In a 10-frame stereo clip, offset 8 starts at float 16 and leaves 4. A request for 6 gets
  // those 4 and then two zeros.
  std::size_t count = std::min(out.size(), data_.size() - start);
  std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(start), count, out.begin());
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(count), out.end(), 0.0f);
  return true;
}

bool AudioClip::SetData(std::span<const float> interleaved, int offsetSamples) {
  if (offsetSamples < 0 || offsetSamples > Samples() || channels_ == 0) return false;
  std::size_t start = static_cast<std::size_t>(offsetSamples) * channels_;
  // Input beyond the end of the clip is dropped; the clip never grows here.
  std::size_t count = std::min(interleaved.size(), data_.size() - start);
  std::copy_n(interleaved.begin(), count, data_.begin() + static_cast<std::ptrdiff_t>(start));
  return true;
}

float AudioClip::SampleAt(int frame, int channel) const {
  if (frame < 0 || frame >= Samples() || channel < 0 || channel >= channels_) return 0.0f;
  return data_[static_cast<std::size_t>(frame) * channels_ + channel];
}

Result<Bytes> AudioClip::EncodeWav() const {
  if (channels_ <= 0 || frequency_ <= 0) return Failure{"the clip '" + name_ + "' holds no audio"};
  Bytes out;
  MemoryFile file;
  file.output = &out;
  SF_INFO info{};
  info.channels = channels_;
  info.samplerate = frequency_;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* sound = sf_open_virtual(&kMemoryIo, SFM_WRITE, &info, &file);
  if (sound == nullptr) return Failure{std::string("cannot write WAV: ") + sf_strerror(nullptr)};
  // Clip instead of wrapping around for samples beyond -1..1.
  sf_command(sound, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  sf_count_t frames = Samples();
  sf_count_t written = sf_writef_float(sound, data_.data(), frames);
  // Closing completes the WAV header in the output buffer, so it must come before the bytes are
  // returned.
  sf_close(sound);
  if (written != frames) return Failure{"cannot write WAV: short write"};
  return out;
}

}  // namespace engine
