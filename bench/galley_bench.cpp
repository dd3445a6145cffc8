// The galley of the content: one frame with the learner and 20 characters walking their rigs
// around the serving counter, and the bake of its navigation mesh.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "characters/character.h"
#include "characters/rocket_box_character_setup.h"
#include "engine/anim/animator.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/resources/resources.h"
#include "galley_scene.h"

namespace {

using engine::Vector3;

constexpr float kFrame = 1.0f / 60;

bool LoadGalley() { return bench::LoadGalley(kFrame); }

// Places on both sides of the counter: a walk between two of them goes round it.
const Vector3 kPlaces[] = {{-3, 0, -2.5f}, {3, 0, 2.8f}, {-3, 0, 2.8f},  {3, 0, -2.5f},
                           {0, 0, -2.8f},  {1, 0, 3.0f}, {-1.5f, 0, -1}, {2.5f, 0, 1.5f}};
constexpr int kPlaceCount = sizeof kPlaces / sizeof kPlaces[0];

// The cook and the captain of the scene and 18 more of their kind, each walking between places.
std::vector<Core::CharacterSetup*> Crew() {
  std::vector<Core::CharacterSetup*> rigs;
  for (Core::Character* c : engine::Scenes::FindObjectsOfType<Core::Character>())
    rigs.push_back(c->Setup());
  for (int i = static_cast<int>(rigs.size()); i < 20; ++i) {
    auto* o = engine::SceneObject::Create("Hand" + std::to_string(i));
    o->GetTransform().SetPosition(kPlaces[i % kPlaceCount]);
    o->AddComponent<engine::CapsuleCollider>();
    o->AddComponent<engine::NavMeshAgent>();
    o->AddComponent<engine::Animator>();
    rigs.push_back(o->AddComponent<Core::RocketBoxCharacterSetup>());
    o->AddComponent<Core::Character>()->SetArchetype("Deckhand");
  }
  for (std::size_t i = 0; i < rigs.size(); ++i)
    rigs[i]->MoveToNavigationTargetAndAlign(kPlaces[(i + 3) % kPlaceCount], {0, 0, 1});
  return rigs;
}

void BM_GalleyFrameWith20WalkingCharacters(benchmark::State& state) {
  if (!LoadGalley()) {
    state.SkipWithError("the galley does not load");
    return;
  }
  std::vector<Core::CharacterSetup*> rigs = Crew();
  engine::Engine::Step(kFrame);
  int next = 0;
  for (auto _ : state) {
    engine::Engine::Step(kFrame);
    for (Core::CharacterSetup* rig : rigs)
      if (rig->IsAtDestination())
        rig->MoveToNavigationTargetAndAlign(kPlaces[next++ % kPlaceCount], {0, 0, 1});
  }
  engine::Engine::Reset();
}
BENCHMARK(BM_GalleyFrameWith20WalkingCharacters)->Unit(benchmark::kMicrosecond);

void BM_BakeGalleyMesh(benchmark::State& state) {
  if (!LoadGalley()) {
    state.SkipWithError("the galley does not load");
    return;
  }
  auto* surface = engine::Scenes::FindObjectOfType<engine::NavMeshSurface>();
  bool baked = true;
  for (auto _ : state) baked = surface->Build() && baked;
  if (!baked) state.SkipWithError("the bake failed");
  engine::Engine::Reset();
}
BENCHMARK(BM_BakeGalleyMesh)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
