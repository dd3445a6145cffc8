// Cost of the spectrum reads lip-sync makes for every talking character each
// frame (256 and 64 bins with a Blackman-Harris window).
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/spectrum.h"

namespace {

engine::AudioClip Voice() {
  constexpr int kRate = 44100;
  std::vector<float> data(kRate * 2);
  for (int i = 0; i < kRate * 2; ++i) {
    data[static_cast<std::size_t>(i)] =
        0.3f * static_cast<float>(std::sin(2 * std::numbers::pi * 220.0 * i / kRate) +
                                  0.5 * std::sin(2 * std::numbers::pi * 3100.0 * i / kRate));
  }
  return engine::AudioClip("voice", 1, kRate, std::move(data));
}

void BM_ClipSpectrum(benchmark::State& state) {
  engine::AudioClip clip = Voice();
  std::vector<float> out(static_cast<std::size_t>(state.range(0)));
  int frame = 0;
  for (auto _ : state) {
    engine::ComputeClipSpectrum(clip, 0, frame, engine::FftWindow::BlackmanHarris, out);
    benchmark::DoNotOptimize(out.data());
    frame = (frame + 735) % 80000;  // one 60 Hz frame further each time
  }
}
BENCHMARK(BM_ClipSpectrum)->Arg(64)->Arg(256)->Arg(1024);

}  // namespace

BENCHMARK_MAIN();
