// One frame of the scheduler while many delayed actions wait: each frame
// tests every pending entry once.
#include <benchmark/benchmark.h>

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "foundation/execute.h"

namespace {

using Core::Utilities::Execute;

void Prepare(int pending) {
  engine::Debug::SetConsoleSinkEnabled(false);
  engine::Engine::Reset();
  Execute::Instance();
  for (int i = 0; i < pending; ++i) Execute::Delayed(1e9f, [] {});
  engine::Engine::Step(1.0f / 60.0f);  // starts the scheduler
}

void BM_SchedulerFramePendingDelayed(benchmark::State& state) {
  const int pending = static_cast<int>(state.range(0));
  Prepare(pending);
  for (auto _ : state) engine::Engine::Step(1.0f / 60.0f);
  state.counters["pending"] =
      static_cast<double>(Execute::Instance().PendingCount(Execute::ExecutionLoop::PerFrame));
  engine::Engine::Reset();
}
BENCHMARK(BM_SchedulerFramePendingDelayed)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
