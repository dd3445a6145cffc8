#pragma once

#include <span>
#include <vector>

namespace engine {

class AudioClip;

enum class FftWindow { Rectangular, Triangle, Hamming, Hanning, Blackman, BlackmanHarris };

// Magnitude spectrum of a block of samples. The block holds 2 x out.size()
// samples (out.size() a power of two, at least 2); out[k] is the magnitude at
// k x sampleRate / (2 x out.size()) Hz, so the bins span 0 Hz to half the
// sample rate. Magnitudes are scaled so that a sine of amplitude A centred on
// a bin reads about A. Samples missing from `block` count as silence. Returns
// false, leaving `out` zero, for a size that is not a power of two.
bool ComputeSpectrum(std::span<const float> block, FftWindow window, std::span<float> out);

// The spectrum of one channel of a clip for the block that starts at
// `startFrame` (the play position); beyond the clip's end is silence.
bool ComputeClipSpectrum(const AudioClip& clip, int channel, int startFrame, FftWindow window,
                         std::span<float> out);

inline std::vector<float> ComputeClipSpectrum(const AudioClip& clip, int channel, int startFrame,
                                              int bins, FftWindow window) {
  std::vector<float> out(bins > 0 ? static_cast<std::size_t>(bins) : 0);
  ComputeClipSpectrum(clip, channel, startFrame, window, out);
  return out;
}

}  // namespace engine
