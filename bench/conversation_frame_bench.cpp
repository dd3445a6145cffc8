#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/settings.h"
#include "characters/character.h"
#include "dialogs/dialog_cache.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/models/dialog_xml.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "tests/support/dialog_runner_doubles.h"
#include "tests/support/waiting_conversation.h"

// Counts heap allocations so the benchmark can report those of a steady frame. GCC 12 flags the
// malloc/free pair of a replaced global new/delete once they are inlined; the pair is matched.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Core::Dialogs::DialogManager;

// A conversation whose NPC line waits: a display time far longer than the run.
struct Conversation {
  Conversation() {
    engine::Debug::SetConsoleSinkEnabled(false);
    engine::Engine::Reset();
    engine::SceneObject* hubObject = engine::SceneObject::Create("BrisdalSim");
    hubObject->AddComponent<Core::Settings>();
    hubObject->AddComponent<Core::BrisdalSim>()->SetDialogLanguage("english");
    engine::SceneObject::Create("Carrier")->AddComponent<Core::DataCarrier>();
    manager = engine::SceneObject::Create("Dialogs")->AddComponent<DialogManager>();
    manager->SetDialogPanel(&panel);
    player = engine::SceneObject::Create("Player")->AddComponent<testsupport::DialogTestPlayer>();
    auto* captain = engine::SceneObject::Create("Captain")->AddComponent<Core::Character>();
    captain->SetArchetype("Captain");
    engine::Engine::Step(1.0f / 60);
    testsupport::StartWaitingConversation(*manager, player, captain);
    // Deliver the start messages once, so the frames measured see a quiet bus.
    for (int i = 0; i < 3; ++i) engine::Engine::Step(1.0f / 60);
  }
  ~Conversation() {
    manager->SetDialogPanel(nullptr);
    Core::Dialogs::DialogCache::AllDialogs.clear();
    engine::Engine::Reset();
  }
  testsupport::ScriptedDialogPanel panel;
  DialogManager* manager = nullptr;
  testsupport::DialogTestPlayer* player = nullptr;
};

// The runner's own step for a line that waits.
void BM_RunnerStepOfAWaitingLine(benchmark::State& state) {
  Conversation conversation;
  const long before = allocations.load();
  for (auto _ : state) conversation.manager->ForceUpdate();
  state.counters["allocs/step"] = benchmark::Counter(
      static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
  if (!conversation.manager->IsInDialog()) state.SkipWithError("conversation ended");
}
BENCHMARK(BM_RunnerStepOfAWaitingLine);

// A whole engine frame with that conversation running (bus pump, scheduler and runner).
void BM_FrameOfARunningConversation(benchmark::State& state) {
  Conversation conversation;
  const long before = allocations.load();
  for (auto _ : state) engine::Engine::Step(1.0f / 60);
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
  if (!conversation.manager->IsInDialog()) state.SkipWithError("conversation ended");
}
BENCHMARK(BM_FrameOfARunningConversation)->Unit(benchmark::kMicrosecond);

// The same scene without a conversation: what the frame costs anyway.
void BM_FrameWithoutConversation(benchmark::State& state) {
  Conversation conversation;
  conversation.manager->EndDialog();
  for (int i = 0; i < 3; ++i) engine::Engine::Step(1.0f / 60);
  const long before = allocations.load();
  for (auto _ : state) engine::Engine::Step(1.0f / 60);
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FrameWithoutConversation)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
