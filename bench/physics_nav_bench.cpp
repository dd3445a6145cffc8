#include <benchmark/benchmark.h>

#include <random>

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace {

using engine::Vector3;

// 1,000 boxes and spheres scattered over a 100 x 100 area.
void ScatterColliders() {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> place(-50, 50);
  for (int i = 0; i < 1000; ++i) {
    auto* o = engine::SceneObject::Create("c" + std::to_string(i));
    o->GetTransform().SetPosition({place(random), place(random) / 10, place(random)});
    o->GetTransform().SetEulerAngles({0, place(random) * 3, 0});
    if (i % 2)
      o->AddComponent<engine::BoxCollider>();
    else
      o->AddComponent<engine::SphereCollider>();
  }
}

// 200 ray casts of 100 m into 1,000 colliders.
void BM_200RayCasts(benchmark::State& state) {
  engine::Debug::SetConsoleSinkEnabled(false);
  engine::Engine::Reset();
  ScatterColliders();
  std::mt19937 random(3);
  std::uniform_real_distribution<float> angle(0, 6.2831853f);
  std::vector<Vector3> directions;
  for (int i = 0; i < 200; ++i) {
    const float a = angle(random);
    directions.push_back({std::cos(a), 0, std::sin(a)});
  }
  int hits = 0;
  for (auto _ : state) {
    for (const Vector3& d : directions) hits += engine::Physics::Raycast(Vector3(0), d, 100.0f);
  }
  benchmark::DoNotOptimize(hits);
  engine::Engine::Reset();
}
BENCHMARK(BM_200RayCasts)->Unit(benchmark::kMicrosecond);

// The frame with nothing in it, for comparison with the agents' frame.
void BM_EmptyFrame(benchmark::State& state) {
  engine::Debug::SetConsoleSinkEnabled(false);
  engine::Engine::Reset();
  for (auto _ : state) engine::Engine::Step(1.0f / 60);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

// One frame of 20 agents walking back and forth over a 40 x 40 floor with
// obstacles.
void BM_FrameWith20WalkingAgents(benchmark::State& state) {
  engine::Debug::SetConsoleSinkEnabled(false);
  engine::Engine::Reset();
  const auto box = [](const Vector3& p, const Vector3& size, bool walkable) {
    auto* o = engine::SceneObject::Create("box");
    o->GetTransform().SetPosition(p);
    o->AddComponent<engine::BoxCollider>()->SetSize(size);
    o->AddComponent<engine::NavMeshSource>()->walkable = walkable;
  };
  box({0, -0.5f, 0}, {40, 1, 40}, true);
  for (int i = 0; i < 6; ++i) box({-15.0f + i * 6, 1, (i % 2) ? 5.0f : -5.0f}, {2, 2, 12}, false);
  auto* surface = engine::SceneObject::Create("surface")->AddComponent<engine::NavMeshSurface>();
  surface->buildOnStart = false;
  surface->Build();
  std::vector<engine::NavMeshAgent*> agents;
  for (int i = 0; i < 20; ++i) {
    auto* o = engine::SceneObject::Create("agent");
    o->GetTransform().SetPosition({-18, 0, -18.0f + i * 1.8f});
    agents.push_back(o->AddComponent<engine::NavMeshAgent>());
    agents.back()->SetDestination({18, 0, 18.0f - i * 1.8f});
  }
  engine::Engine::Step(1.0f / 60);
  for (auto _ : state) {
    engine::Engine::Step(1.0f / 60);
    for (auto* a : agents)
      if (!a->pathPending() && a->remainingDistance() < 0.5f)
        a->SetDestination(-a->destination());
  }
  engine::Engine::Reset();
}
BENCHMARK(BM_FrameWith20WalkingAgents)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
