/*
 * Turns a block of samples into amplitudes per frequency bin. ComputeClipSpectrum copies one
 * channel from a clip into a block twice as long as the output, and ComputeSpectrum windows it,
 * transforms it and scales the lower half. Working buffers are kept per thread, so threads do not
 * share them.
 */
#include "engine/audio/spectrum.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "engine/audio/audio_clip.h"

namespace engine {
namespace {

// A power of two has a single bit set, which n - 1 clears: 64 & 63 is 0, but 48 & 47 is 32. Sizes
// 0 and 1 are refused.
bool IsPowerOfTwo(std::size_t n) { return n >= 2 && (n & (n - 1)) == 0; }

double WindowAt(FftWindow window, std::size_t i, std::size_t n) {
  // Runs from 0 to 1 with both ends included. The smallest output of 2 bins gives n = 4, so the
  // divisor is not zero.
  const double x = static_cast<double>(i) / static_cast<double>(n - 1);
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  switch (window) {
    case FftWindow::Rectangular:
      return 1.0;
    case FftWindow::Triangle:
      return 1.0 - std::abs(2.0 * x - 1.0);
    case FftWindow::Hamming:
      return 0.54 - 0.46 * std::cos(kTwoPi * x);
    case FftWindow::Hanning:
      return 0.5 - 0.5 * std::cos(kTwoPi * x);
    case FftWindow::Blackman:
      return 0.42 - 0.5 * std::cos(kTwoPi * x) + 0.08 * std::cos(2 * kTwoPi * x);
    case FftWindow::BlackmanHarris:
      return 0.35875 - 0.48829 * std::cos(kTwoPi * x) + 0.14128 * std::cos(2 * kTwoPi * x) -
             0.01168 * std::cos(3 * kTwoPi * x);
  }
  return 1.0;
}

// In-place iterative radix-2 transform.
void Fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  // Puts the input in bit-reversed order, which the in-place passes below need. j counts with its
  // bits mirrored: for n = 8, i = 1, 2, 3 gives j = 4, 2, 6. Testing i < j swaps each pair once;
  // without it a second swap would undo the first.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  // Each pass joins pairs of finished half-length transforms into one of length len, until one
  // covers the whole block.
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w(1.0, 0.0);
      for (std::size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> u = a[i + k];
        const std::complex<double> v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= step;
      }
    }
  }
}

}  // namespace

bool ComputeSpectrum(std::span<const float> block, FftWindow window, std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  if (!IsPowerOfTwo(out.size())) return false;
  // Real input has a mirrored spectrum, so n samples yield n / 2 distinct bins to return, each
  // sample rate / n wide.
  const std::size_t n = out.size() * 2;
  // Lip-sync asks for two spectra per talking character every frame; the
  // buffers and the window table are kept between calls.
  thread_local std::vector<std::complex<double>> data;
  thread_local std::vector<double> coefficients;
  thread_local FftWindow coefficientsWindow = FftWindow::Rectangular;
  thread_local double windowSum = 0.0;
  // The table starts empty, so the first call always fills it; later it is rebuilt when the size
  // or window changes.
  if (coefficients.size() != n || coefficientsWindow != window) {
    coefficients.resize(n);
    windowSum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      coefficients[i] = WindowAt(window, i, n);
      windowSum += coefficients[i];
    }
    coefficientsWindow = window;
  }
  data.assign(n, {0.0, 0.0});
  // A short block is padded with the zeros assigned above, and samples beyond n are ignored.
  for (std::size_t i = 0; i < n && i < block.size(); ++i)
    data[i] = {block[i] * coefficients[i], 0.0};
  Fft(data);
  // Dividing by the window's sum undoes its gain; the factor 2 folds in the
  // mirrored negative frequencies.
  const double scale = windowSum > 0.0 ? 2.0 / windowSum : 0.0;
  for (std::size_t k = 0; k < out.size(); ++k) {
    // A sine of amplitude 0.5 centred on a bin has magnitude 0.5 * windowSum / 2, which the scale
    // turns back into 0.5.
    out[k] = static_cast<float>(std::abs(data[k]) * scale);
  }
  return true;
}

bool ComputeClipSpectrum(const AudioClip& clip, int channel, int startFrame, FftWindow window,
                         std::span<float> out) {
  thread_local std::vector<float> block;
  block.resize(out.size() * 2);
  for (std::size_t i = 0; i < block.size(); ++i) {
    // SampleAt gives 0 outside the clip, so a block that runs past the end is filled up with
    // silence.
    block[i] = clip.SampleAt(startFrame + static_cast<int>(i), channel);
  }
  return ComputeSpectrum(block, window, out);
}

}  // namespace engine
