// Cost of the tween engine's frame step.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/tween/tweens.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tweens;

// 10,000 running float tweens (endless, so they keep running), one frame each
// iteration.
void BM_TweenUpdate10kFloats(benchmark::State& state) {
  Tweens::Reset();
  const int count = static_cast<int>(state.range(0));
  std::vector<float> values(static_cast<size_t>(count), 0.0f);
  for (int i = 0; i < count; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    Tweens::To<float>([v] { return *v; }, [v](float x) { *v = x; }, 100.0f, 2.0f)
        .SetEase(Ease::InOutQuad)
        .SetLoops(-1, LoopType::Yoyo);
  }
  Tweens::Update(0.016f, 0.016f);  // start-up pass: reads the start values
  for (auto _ : state) {
    Tweens::Update(0.016f, 0.016f);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
  Tweens::Reset();
}
BENCHMARK(BM_TweenUpdate10kFloats)->Arg(10000);

// The same number of float tweens spread over 1,000 sequences of ten.
void BM_TweenUpdate1kSequences(benchmark::State& state) {
  Tweens::Reset();
  std::vector<float> values(10000, 0.0f);
  for (int s = 0; s < 1000; ++s) {
    auto seq = Tweens::Sequence().SetLoops(-1, LoopType::Restart);
    for (int i = 0; i < 10; ++i) {
      float* v = &values[static_cast<size_t>(s * 10 + i)];
      seq.Join(Tweens::To<float>([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f));
    }
  }
  Tweens::Update(0.016f, 0.016f);
  for (auto _ : state) {
    Tweens::Update(0.016f, 0.016f);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * 10000);
  Tweens::Reset();
}
BENCHMARK(BM_TweenUpdate1kSequences);

}  // namespace

BENCHMARK_MAIN();
