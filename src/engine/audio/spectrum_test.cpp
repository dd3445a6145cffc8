/*
 * Runs the clip overloads of the spectrum on generated tones and compares peak bin, magnitude and
 * silence with values worked out by hand. SineClip puts the tone in channel 0 and leaves channel 1
 * silent, so one clip serves both kinds of check, and Peak turns a spectrum into the index of its
 * loudest bin.
 */
#include "engine/audio/spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/audio_clip.h"

namespace engine {
namespace {

AudioClip SineClip(double hz, float amplitude, int frequency = 44100, int frames = 44100) {
  std::vector<float> data(static_cast<std::size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    data[static_cast<std::size_t>(2 * i)] =
        amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / frequency));
    data[static_cast<std::size_t>(2 * i + 1)] = 0.0f;  // a silent second channel
  }
  return AudioClip("sine", 2, frequency, std::move(data));
}

// On equal values max_element gives the first, so an all-zero spectrum yields 0, as an empty one
// does.
std::size_t Peak(const std::vector<float>& spectrum) {
  return static_cast<std::size_t>(std::max_element(spectrum.begin(), spectrum.end()) -
                                  spectrum.begin());
}

TEST(SpectrumTest, ASinePeaksInItsBinWithEveryWindow) {
  // 256 bins over 0..22050 Hz: bin k is centred on k * 86.13 Hz.
  const double binWidth = 44100.0 / 512;
  for (FftWindow window : {FftWindow::Rectangular, FftWindow::Triangle, FftWindow::Hamming,
                           FftWindow::Hanning, FftWindow::Blackman, FftWindow::BlackmanHarris}) {
    for (int bin : {5, 40, 200}) {
      // The tone is a whole multiple of the bin width, so it sits on a bin centre: bin 5 is 5 x
      // 86.13 = 430.7 Hz.
      AudioClip clip = SineClip(bin * binWidth, 0.8f);
      auto spectrum = ComputeClipSpectrum(clip, 0, 1000, 256, window);
      ASSERT_EQ(spectrum.size(), 256u);
      EXPECT_EQ(Peak(spectrum), static_cast<std::size_t>(bin)) << static_cast<int>(window);
      EXPECT_NEAR(spectrum[static_cast<std::size_t>(bin)], 0.8f, 0.02f);
      // The highest bin read is 200 + 20 = 220, still inside the 256.
      EXPECT_LT(spectrum[static_cast<std::size_t>(bin + 20)], 0.05f);
    }
  }
}

TEST(SpectrumTest, BlackmanHarrisLocatesAnOffCentreToneInSixtyFourBins) {
  // 64 bins of 344.5 Hz; 3000 Hz lies between bins 8 and 9, nearer 9.
  AudioClip clip = SineClip(3000, 0.5f);
  // 3000 / 344.5 is about 8.7, so the peak belongs in bin 9.
  auto spectrum = ComputeClipSpectrum(clip, 0, 0, 64, FftWindow::BlackmanHarris);
  EXPECT_EQ(Peak(spectrum), 9u);
  // The silent channel and positions past the end are silence.
  auto silent = ComputeClipSpectrum(clip, 1, 0, 64, FftWindow::BlackmanHarris);
  EXPECT_EQ(*std::max_element(silent.begin(), silent.end()), 0.0f);
  auto after = ComputeClipSpectrum(clip, 0, 50000, 64, FftWindow::BlackmanHarris);
  EXPECT_EQ(*std::max_element(after.begin(), after.end()), 0.0f);
}

TEST(SpectrumTest, SizesThatAreNotPowersOfTwoAreRefused) {
  AudioClip clip = SineClip(440, 0.5f);
  // Filled with 7 so that the zeros checked below must have been written by the refused call.
  std::vector<float> out(100, 7.0f);
  EXPECT_FALSE(ComputeClipSpectrum(clip, 0, 0, FftWindow::Hanning, out));
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
  EXPECT_TRUE(ComputeClipSpectrum(clip, 0, 0, 0, FftWindow::Hanning).empty());
}

}  // namespace
}  // namespace engine
