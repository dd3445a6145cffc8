// One frame of the content's game scene on its chapter menu with the nine crew members walking
// through the locomotion assistant, against the same scene with them standing. Each crew member
// gets an assistant (its scenario rig switched off, as the activity rig does), and is placed on a
// deck of its own; walking, each paces between two marks 8 m apart on the deck's navigation mesh,
// turned round at each end. The ratios printed at the end: the walking frame over the standing
// one, and what walking adds over the 16.7 ms frame budget.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "characters/fuse_character_setup.h"
#include "game/scenarios/character_getter.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/scenarios/fuse_npc_assistant.h"
#include "game_scene_menu.h"
#include "ratio_report.h"
#include "tests/support/nav_floor.h"

namespace {

using bench::game_scene::kBudgetSeconds;
using bench::game_scene::kFrame;

// The crew's deck, far from every room of the scene.
const engine::Vector3 kDeck(0, 0, -400);
constexpr float kPace = 8.0f;

struct Walker {
  FuseNpcAssistant* assistant;
  engine::Vector3 from, to;
};

// Gives the nine their assistants on the deck; empty when the scene lacks one of them or the deck
// cannot be baked.
std::vector<Walker> CrewOnTheDeck() {
  std::vector<Walker> crew;
  testsupport::AddNavBox("CrewDeck", kDeck + engine::Vector3(0, -0.5f, 0), {30, 1, 30});
  if (!testsupport::BakeNavMesh()) return {};
  float x = -8;
  // The cast's objects, found by the registry whether or not they are active on the menu.
  for (const auto& ref : CharacterGetter::Instance().GetAllCharacterObjects()) {
    engine::SceneObject* body = ref.Get();
    if (!body) return {};
    if (auto* rig = body->GetComponent<Core::FuseCharacterSetup>()) rig->SetEnabled(false);
    auto* animator = body->GetComponent<engine::Animator>();
    if (!animator) animator = body->AddComponent<engine::Animator>();
    animator->locomotion.enabled = true;
    auto* agent = body->GetComponent<engine::NavMeshAgent>();
    if (!agent) agent = body->AddComponent<engine::NavMeshAgent>();
    agent->SetEnabled(true);
    body->SetActive(true);
    const engine::Vector3 from = kDeck + engine::Vector3(x, 0, -kPace / 2);
    body->GetTransform().SetPosition(from);
    agent->Warp(from);
    crew.push_back({body->AddComponent<FuseNpcAssistant>(), from,
                    from + engine::Vector3(0, 0, kPace)});
    x += 2;
  }
  // The assistants start; every one stands where it was put.
  for (int i = 0; i < 10; ++i) engine::Engine::Step(kFrame);
  for (Walker& w : crew) w.assistant->TurnToPosition(w.to);
  for (int i = 0; i < 60; ++i) engine::Engine::Step(kFrame);
  return crew;
}

// Sends every walker that has arrived back the other way.
void TurnRound(std::vector<Walker>& crew) {
  for (Walker& w : crew) {
    if (!w.assistant->IsAtDestination()) continue;
    std::swap(w.from, w.to);
    w.assistant->WalkToPosition(w.to, false);
  }
}

double g_standingSeconds = 0;

void BM_CrewStanding(benchmark::State& state) {
  if (!bench::game_scene::LoadGameSceneOnItsMenu()) {
    state.SkipWithError("the game scene did not come up on its chapter menu");
    bench::game_scene::TearDown();
    return;
  }
  if (CrewOnTheDeck().size() != 9) {
    state.SkipWithError("the nine crew members did not stand on their deck");
    bench::game_scene::TearDown();
    return;
  }
  std::vector<double> seconds;
  for (auto _ : state) seconds.push_back(bench::Seconds([] { engine::Engine::Step(kFrame); }));
  g_standingSeconds = bench::Median(seconds);
  state.counters["frame/budget"] = g_standingSeconds / kBudgetSeconds;
  bench::game_scene::TearDown();
}
BENCHMARK(BM_CrewStanding)->Iterations(1200)->Unit(benchmark::kMicrosecond);

void BM_CrewWalking(benchmark::State& state) {
  if (!bench::game_scene::LoadGameSceneOnItsMenu()) {
    state.SkipWithError("the game scene did not come up on its chapter menu");
    bench::game_scene::TearDown();
    return;
  }
  std::vector<Walker> crew = CrewOnTheDeck();
  if (crew.size() != 9) {
    state.SkipWithError("the nine crew members did not stand on their deck");
    bench::game_scene::TearDown();
    return;
  }
  std::vector<double> seconds;
  float walked = 0;
  for (auto _ : state) {
    TurnRound(crew);
    const engine::Vector3 before = crew.front().assistant->GetTransform().position();
    seconds.push_back(bench::Seconds([] { engine::Engine::Step(kFrame); }));
    walked += glm::distance(before, crew.front().assistant->GetTransform().position());
  }
  const double median = bench::Median(seconds);
  state.counters["frame/budget"] = median / kBudgetSeconds;
  state.counters["metres walked"] = walked;
  if (g_standingSeconds > 0) {
    state.counters["walking/standing"] = median / g_standingSeconds;
    state.counters["added/budget"] = (median - g_standingSeconds) / kBudgetSeconds;
  }
  if (walked < 1.0f) state.SkipWithError("the crew did not walk");
  bench::game_scene::TearDown();
}
BENCHMARK(BM_CrewWalking)->Iterations(1200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              "One frame of the game scene with its nine crew members walking "
                              "through the locomotion assistant, against them standing");
}
