/*
 * Times whole engine frames whose components and routines do no work of their own, so the figures
 * show the engine's dispatch cost. Each benchmark resets the global engine, fills it, steps once
 * untimed, times further steps and resets again, leaving nothing for the next.
 */
#include <benchmark/benchmark.h>

#include "engine/core/debug.h"
#include "engine/core/engine.h"

namespace {

struct Empty1 : engine::Component {
  void Update() override {}
};
struct Empty2 : engine::Component {
  void Update() override {}
  void LateUpdate() override {}
};
struct Empty3 : engine::Component {
  void FixedUpdate() override {}
};

// One frame of 1,000 objects with three components whose steps do nothing.
void BM_FrameWith1000Objects(benchmark::State& state) {
  engine::Debug::SetConsoleSinkEnabled(false);
  engine::Engine::Reset();
  for (int i = 0; i < 1000; ++i) {
    auto* o = engine::SceneObject::Create("Object" + std::to_string(i));
    o->AddComponent<Empty1>();
    o->AddComponent<Empty2>();
    o->AddComponent<Empty3>();
  }
  // Untimed, so that work done only on a component's first frame stays out of the measurement.
  engine::Engine::Step(1.0f / 60);
  for (auto _ : state) engine::Engine::Step(1.0f / 60);
  state.counters["components"] = static_cast<double>(engine::Engine::UpdatingComponentCount());
  engine::Engine::Reset();
}
BENCHMARK(BM_FrameWith1000Objects)->Unit(benchmark::kMicrosecond);

engine::Routine Waiter() {
  // Never returns, so the number of waiting routines stays the same however many frames are timed.
  for (;;) co_await engine::NextFrame();
}

// One frame that resumes 10,000 routines waiting for the next frame.
void BM_Resume10000Routines(benchmark::State& state) {
  engine::Debug::SetConsoleSinkEnabled(false);
  engine::Engine::Reset();
  auto* host = engine::SceneObject::Create("Host")->AddComponent<Empty3>();
  for (int i = 0; i < 10000; ++i) host->StartRoutine(Waiter());
  engine::Engine::Step(1.0f / 60);
  for (auto _ : state) engine::Engine::Step(1.0f / 60);
  // Makes the reported rate resumes per second: a 1 ms frame gives 10 million.
  state.SetItemsProcessed(state.iterations() * 10000);
  engine::Engine::Reset();
}
BENCHMARK(BM_Resume10000Routines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
