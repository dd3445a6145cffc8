// Cost of promise chains.
#include <benchmark/benchmark.h>

#include "engine/promise/promise.h"
#include "engine/promise/promise_timer.h"

namespace {

using engine::Promise;

Promise<int> BuildChain(const Promise<int>& root, int length) {
  Promise<int> last = root;
  for (int i = 0; i < length; ++i) last = last.Then([](int v) { return v + 1; });
  return last;
}

// A chain of 1,000 thens: built, then resolved at its root.
void BM_PromiseChainBuildAndResolve(benchmark::State& state) {
  const int length = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Promise<int> root;
    Promise<int> last = BuildChain(root, length);
    root.Resolve(0);
    benchmark::DoNotOptimize(last.IsResolved());
  }
  state.SetItemsProcessed(state.iterations() * length);
}
BENCHMARK(BM_PromiseChainBuildAndResolve)->Arg(1000);

// Only the resolution of an already built chain of 1,000 thens.
void BM_PromiseChainResolve(benchmark::State& state) {
  const int length = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Promise<int> root;
    Promise<int> last = BuildChain(root, length);
    state.ResumeTiming();
    root.Resolve(0);
    benchmark::DoNotOptimize(last.IsResolved());
  }
  state.SetItemsProcessed(state.iterations() * length);
}
BENCHMARK(BM_PromiseChainResolve)->Arg(1000);

// Thens added to an already resolved promise run at once.
void BM_PromiseThenOnResolved(benchmark::State& state) {
  auto resolved = Promise<int>::Resolved(1);
  for (auto _ : state) {
    auto next = resolved.Then([](int v) { return v + 1; });
    benchmark::DoNotOptimize(next.IsResolved());
  }
}
BENCHMARK(BM_PromiseThenOnResolved);

// 1,000 pending timer waits tested once per frame.
void BM_PromiseTimerUpdate1kWaits(benchmark::State& state) {
  engine::PromiseTimer timer;
  for (int i = 0; i < 1000; ++i) timer.WaitFor(1e9f);
  for (auto _ : state) timer.Update(0.016f);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PromiseTimerUpdate1kWaits);

}  // namespace

BENCHMARK_MAIN();
