/*
 * Checks the clip type by making sine tones, encoding them to WAV or writing them as Ogg Vorbis,
 * and reading them back through the loaders. Further tests feed in broken bytes, fill a pending
 * clip later, and read and write interleaved frames at offsets. Encoding and decoding are tested
 * against each other, so a change to either can break a round trip here.
 */
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <numbers>

#include "engine/resources/files.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/formats_test_files.h"

namespace engine {
namespace {

// Gives every channel of a frame the same value, so a stereo result holds the tone twice,
// interleaved. The size is frames times channels: 33075 stereo frames need 66150 floats.
std::vector<float> Sine(int frames, int channels, int frequency, double hz, float amplitude) {
  std::vector<float> data(static_cast<std::size_t>(frames * channels));
  for (int i = 0; i < frames; ++i) {
    float v = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / frequency));
    for (int c = 0; c < channels; ++c) data[static_cast<std::size_t>(i * channels + c)] = v;
  }
  return data;
}

TEST(AudioClipTest, AGeneratedWavKeepsItsLengthFormatAndSamples) {
  // 33075 frames at 22050 Hz last 1.5 s. The channel count does not enter into the length, as
  // Samples() counts frames.
  AudioClip source("tone", 2, 22050, Sine(33075, 2, 22050, 441, 0.5f));
  EXPECT_FLOAT_EQ(source.Length(), 1.5f);
  auto wav = source.EncodeWav();
  ASSERT_TRUE(wav) << wav.Error();
  EXPECT_EQ(ToText(std::span(*wav).subspan(0, 4)), "RIFF");

  auto clip = AudioClip::LoadBytes("voice", *wav);
  ASSERT_EQ(clip->LoadState(), AudioDataLoadState::Loaded) << clip->Error();
  EXPECT_EQ(clip->Name(), "voice");
  EXPECT_EQ(clip->Channels(), 2);
  EXPECT_EQ(clip->Frequency(), 22050);
  EXPECT_EQ(clip->Samples(), 33075);
  EXPECT_FLOAT_EQ(clip->Length(), 1.5f);
  // 16-bit quantisation keeps samples within 1/32768.
  EXPECT_NEAR(clip->SampleAt(125, 1), source.SampleAt(125, 1), 1.0 / 32768);
  // A frame before the start and a channel past the last one (valid channels are 0 and 1) both
  // read as silence.
  EXPECT_EQ(clip->SampleAt(-1, 0), 0.0f);
  EXPECT_EQ(clip->SampleAt(0, 2), 0.0f);
}

TEST(AudioClipTest, LoadsOggVorbisFilesNamedAfterTheFile) {
  testsupport::TempDir dir;
  auto path = dir.path() / "D12F3M.ogg";
  SF_INFO info{};
  info.channels = 1;
  info.samplerate = 44100;
  info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  // Ogg Vorbis support depends on how the sound library was built, so the test is skipped where
  // the file cannot be opened for writing.
  if (file == nullptr) GTEST_SKIP() << "this sound library cannot write Ogg Vorbis";
  auto data = Sine(22050, 1, 44100, 440, 0.5f);
  sf_writef_float(file, data.data(), 22050);
  sf_close(file);

  auto clip = AudioClip::LoadFile(path);
  ASSERT_EQ(clip->LoadState(), AudioDataLoadState::Loaded) << clip->Error();
  EXPECT_EQ(clip->Name(), "D12F3M");
  EXPECT_EQ(clip->Frequency(), 44100);
  // The tolerance of 0.01 s is 441 frames at this rate, so an exact frame count after the codec is
  // not demanded.
  EXPECT_NEAR(clip->Length(), 0.5f, 0.01f);
}

TEST(AudioClipTest, CorruptOrMissingDataFailsCleanly) {
  testsupport::TempDir dir;
  AudioClip good("g", 1, 8000, Sine(800, 1, 8000, 100, 0.5f));
  Bytes wav = good.EncodeWav().Value();
  // Twelve bytes cover the RIFF tag, the size and the WAVE tag, but no format or data chunk.
  Bytes header(wav.begin(), wav.begin() + 12);
  Bytes garbage(4096);
  // The cast keeps the low byte of each product, so the garbage is varied yet the same on every
  // run.
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 37);
  Bytes badFormat = wav;
  badFormat[22] = 0;  // zero channels
  badFormat[23] = 0;
  for (const Bytes& bytes : {Bytes{}, header, garbage, badFormat}) {
    auto clip = AudioClip::LoadBytes("bad", bytes);
    EXPECT_EQ(clip->LoadState(), AudioDataLoadState::Failed);
    EXPECT_FALSE(clip->Error().empty());
    EXPECT_EQ(clip->Samples(), 0);
    EXPECT_EQ(clip->Length(), 0.0f);
  }
  auto missing = AudioClip::LoadFile(dir.path() / "missing.wav");
  EXPECT_EQ(missing->LoadState(), AudioDataLoadState::Failed);
  // The error has to name the file, so that a failed load can be traced to its path.
  EXPECT_NE(missing->Error().find("missing.wav"), std::string::npos);
  auto corrupt = AudioClip::LoadFile(
      testsupport::WriteTestFile(dir.path(), "corrupt.wav", "RIFF....WAVEjunk"));
  EXPECT_EQ(corrupt->LoadState(), AudioDataLoadState::Failed);
  EXPECT_NE(corrupt->Error().find("corrupt.wav"), std::string::npos) << corrupt->Error();
}

TEST(AudioClipTest, APendingClipLoadsWhenItsBytesArrive) {
  auto clip = AudioClip::Pending("streamed");
  EXPECT_EQ(clip->LoadState(), AudioDataLoadState::Loading);
  EXPECT_EQ(clip->Length(), 0.0f);
  AudioClip source("s", 1, 16000, Sine(8000, 1, 16000, 200, 0.25f));
  // Decode fills the existing object, so holders of the shared pointer see the data arrive. 8000
  // frames at 16000 Hz give the 0.5 s checked below.
  ASSERT_TRUE(clip->Decode(source.EncodeWav().Value()));
  EXPECT_EQ(clip->LoadState(), AudioDataLoadState::Loaded);
  EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
  EXPECT_EQ(clip->Name(), "streamed");
}

TEST(AudioClipTest, GetAndSetDataWorkOnInterleavedFrames) {
  auto clip = AudioClip::Create("buffer", 4, 2, 8000);
  const float frames[] = {1, 2, 3, 4};
  ASSERT_TRUE(clip->SetData(frames, 2));  // frames 2 and 3
  std::vector<float> out(6, -1);
  // Six floats are three stereo frames: frame 1 is still silent, then come the two frames just
  // written.
  ASSERT_TRUE(clip->GetData(out, 1));
  EXPECT_EQ(out, (std::vector<float>{0, 0, 1, 2, 3, 4}));
  // One frame is left from offset 3. The rest of the buffer must be zeroed, not left with the
  // values of the previous read.
  ASSERT_TRUE(clip->GetData(out, 3));
  EXPECT_EQ(out, (std::vector<float>{3, 4, 0, 0, 0, 0}));
  EXPECT_FALSE(clip->GetData(out, 5));
  EXPECT_FALSE(clip->SetData(frames, -1));
}

}  // namespace
}  // namespace engine
