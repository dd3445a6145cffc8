#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math_types.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

class Collider;

// What the mesh is baked for: the agent's size and what it can climb.
struct NavMeshBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentClimb = 0.4f;   // highest step
  float agentSlope = 45.0f;  // steepest walkable slope, degrees
  float cellSize = 0.1f;     // horizontal resolution
  float cellHeight = 0.05f;  // vertical resolution
};

// One piece of geometry the mesh is baked from: a collider's shape, as
// ground to walk on or as an obstacle whose surfaces are never walkable.
struct NavMeshSourceShape {
  const Collider* collider = nullptr;
  bool walkable = true;
};

struct NavMeshHit {
  Vector3 position{0, 0, 0};
  float distance = 0;
  bool hit = false;
};

// The baked navigation mesh: one for the loaded scenes, built from colliders
// by Recast and queried through Detour.
class NavMesh {
 public:
  // Bakes a new mesh (the old one goes); false, with a log line, when no
  // walkable surface came out of the sources.
  static bool Build(const NavMeshBuildSettings& settings,
                    const std::vector<NavMeshSourceShape>& sources);
  static void Clear();
  static bool HasMesh();
  static const NavMeshBuildSettings& settings();
  // Times the mesh was built (agents re-plan when it changes).
  static int BuildCount();

  // The nearest point on the mesh within maxDistance of `source`.
  static bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance);
  // Polygons of the mesh (diagnostics).
  static int PolygonCount();

  // Used by the agents.
  static dtNavMeshQuery* Query();
  static const dtQueryFilter& Filter();
};

// Marks an object's colliders as a source of the navigation mesh: ground to
// walk on, or (walkable false) an obstacle the mesh goes around.
class NavMeshSource : public Component {
 public:
  bool walkable = true;
};

// Bakes the navigation mesh when its scene starts (and on Build), from the
// colliders of every object marked with a NavMeshSource in the loaded scenes.
class NavMeshSurface : public Component {
 public:
  NavMeshBuildSettings settings;
  // Bake when the scene starts.
  bool buildOnStart = true;

  bool Build();
  void Start() override;
  void OnDestroy() override;

 private:
  int builtAs_ = -1;
};

}  // namespace engine
