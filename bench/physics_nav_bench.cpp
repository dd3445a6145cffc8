/*
 * Times ray casts and walking navigation agents in scenes built from fixed seeds and positions.
 * The large ray benchmarks send the same rays from the origin through the same scattered
 * colliders, once by the engine's query and once by a plain loop over all shapes, so their times
 * compare directly. The agents' frame is to be read against an empty one. The engine's state is
 * shared by the whole process, so each benchmark resets it before building its scene and again
 * after measuring, and keeps the setup out of the timed loop.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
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
  // The fixed seed gives every caller the same layout.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> place(-50, 50);
  for (int i = 0; i < 1000; ++i) {
    auto* o = engine::SceneObject::Create("c" + std::to_string(i));
    // Heights are squeezed to -5 to 5, near the plane of the rays. The braces also fix the order
    // of the three draws, left to right.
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
    // Cosine and sine of one angle give a horizontal direction of length 1.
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

std::vector<Vector3> RayDirections(int count) {
  // The same seed on each call, so both 10,000-ray benchmarks cast identical rays.
  std::mt19937 random(3);
  std::uniform_real_distribution<float> angle(0, 6.2831853f);
  std::vector<Vector3> directions;
  for (int i = 0; i < count; ++i) {
    const float a = angle(random);
    directions.push_back({std::cos(a), 0, std::sin(a)});
  }
  return directions;
}

// 10,000 ray casts through the broad phase into 1,000 colliders ...
void BM_10000RayCastsIndexed(benchmark::State& state) {
  engine::Debug::SetConsoleSinkEnabled(false);
  engine::Engine::Reset();
  ScatterColliders();
  const auto directions = RayDirections(10000);
  int hits = 0;
  for (auto _ : state)
    for (const Vector3& d : directions) hits += engine::Physics::Raycast(Vector3(0), d, 100.0f);
  benchmark::DoNotOptimize(hits);
  engine::Engine::Reset();
}
BENCHMARK(BM_10000RayCastsIndexed)->Unit(benchmark::kMillisecond);

// ... against a loop that tests every collider with exact ray-box and
// ray-sphere tests (placements read once, in the loop's favour).
void BM_10000RayCastsEveryCollider(benchmark::State& state) {
  engine::Debug::SetConsoleSinkEnabled(false);
  engine::Engine::Reset();
  ScatterColliders();
  // Boxes use toLocal and half, spheres use radius; the fields of the other kind stay zero.
  struct Shape {
    bool box;
    Vector3 centre;
    glm::mat3 toLocal;
    Vector3 half;
    float radius;
  };
  std::vector<Shape> shapes;
  for (engine::Collider* c : engine::Scenes::FindObjectsOfType<engine::Collider>()) {
    const auto& t = c->GetTransform();
    Shape s{};
    s.centre = t.TransformPoint(c->center());
    if (auto* b = dynamic_cast<engine::BoxCollider*>(c)) {
      s.box = true;
      s.half = b->size() * 0.5f;
      // The inverse rotation turns world directions into the box's own axes. Scale is left out
      // because ScatterColliders sets none.
      s.toLocal = glm::mat3_cast(glm::inverse(t.rotation()));
    } else {
      // The cast holds because ScatterColliders makes only boxes and spheres; a third kind would
      // need its own branch.
      s.radius = static_cast<engine::SphereCollider*>(c)->radius();
    }
    shapes.push_back(s);
  }
  const auto directions = RayDirections(10000);
  const auto hitShape = [](const Shape& s, const Vector3& d, float reach) {
    const Vector3 o = -s.centre;  // rays start at the origin
    if (!s.box) {
      // Solves t² + 2bt + c = 0, which relies on d having length 1. For a sphere of radius 0.5
      // centred 10 m ahead, b = -10, c = 99.75 and disc = 0.25, so the near hit is at t = 10 - 0.5
      // = 9.5.
      const float b = glm::dot(o, d), c = glm::dot(o, o) - s.radius * s.radius;
      const float disc = b * b - c;
      if (disc < 0) return false;
      const float t = -b - std::sqrt(disc);
      return t >= 0 && t <= reach;
    }
    const Vector3 lo = s.toLocal * o, ld = s.toLocal * d;
    // The stretch of the ray still inside the box, narrowed axis by axis; it is a miss once the
    // stretch is empty.
    float tmin = 0, tmax = reach;
    for (int i = 0; i < 3; ++i) {
      // A ray parallel to a pair of faces would divide by almost zero, so it only has to lie
      // between them. The rays are level and the boxes turn about the vertical alone, so the
      // height axis ends up here.
      if (std::fabs(ld[i]) < 1e-9f) {
        if (std::fabs(lo[i]) > s.half[i]) return false;
        continue;
      }
      // With half 0.5, lo -10 and ld 1 the faces are crossed at 9.5 and 10.5. With lo 10 and ld -1
      // they come out as 10.5 and 9.5, hence the swap.
      float t1 = (-s.half[i] - lo[i]) / ld[i], t2 = (s.half[i] - lo[i]) / ld[i];
      if (t1 > t2) std::swap(t1, t2);
      tmin = std::max(tmin, t1);
      tmax = std::min(tmax, t2);
      if (tmin > tmax) return false;
    }
    return true;
  };
  int hits = 0;
  for (auto _ : state) {
    for (const Vector3& d : directions) {
      bool any = false;
      // |= does not stop at the first hit, so each ray really is tested against all 1,000 shapes.
      for (const Shape& s : shapes) any |= hitShape(s, d, 100.0f);
      hits += any;
    }
  }
  benchmark::DoNotOptimize(hits);
  engine::Engine::Reset();
}
BENCHMARK(BM_10000RayCastsEveryCollider)->Unit(benchmark::kMillisecond);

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
  // Centred at -0.5 and 1 m high, the floor has its top at height 0, where the agents start.
  box({0, -0.5f, 0}, {40, 1, 40}, true);
  // Walls at x = -15, -9, -3, 3, 9 and 15, shifted in turn to z = -5 and 5, so the routes have to
  // bend around them.
  for (int i = 0; i < 6; ++i) box({-15.0f + i * 6, 1, (i % 2) ? 5.0f : -5.0f}, {2, 2, 12}, false);
  auto* surface = engine::SceneObject::Create("surface")->AddComponent<engine::NavMeshSurface>();
  // The mesh is built by hand on the next line, once all boxes exist and before any agent asks for
  // a path.
  surface->buildOnStart = false;
  surface->Build();
  std::vector<engine::NavMeshAgent*> agents;
  for (int i = 0; i < 20; ++i) {
    auto* o = engine::SceneObject::Create("agent");
    o->GetTransform().SetPosition({-18, 0, -18.0f + i * 1.8f});
    agents.push_back(o->AddComponent<engine::NavMeshAgent>());
    // The destination is the start mirrored through the origin: agent 0 goes from (-18, 0, -18) to
    // (18, 0, 18).
    agents.back()->SetDestination({18, 0, 18.0f - i * 1.8f});
  }
  engine::Engine::Step(1.0f / 60);
  for (auto _ : state) {
    engine::Engine::Step(1.0f / 60);
    // Negating the destination sends an agent back to where it came from, so all of them keep
    // walking however long the run lasts. The distance is read only when no path is pending.
    for (auto* a : agents)
      if (!a->pathPending() && a->remainingDistance() < 0.5f) a->SetDestination(-a->destination());
  }
  engine::Engine::Reset();
}
BENCHMARK(BM_FrameWith20WalkingAgents)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
