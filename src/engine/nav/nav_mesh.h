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

// An obstacle cut out of the baked mesh, in world space: an upright cylinder or a box turned
// about the up axis.
struct NavMeshObstacleShape {
  bool cylinder = false;
  Vector3 center{0, 0, 0};
  Vector3 halfExtents{0.5f, 0.5f, 0.5f};  // box
  float yawDegrees = 0;                   // box
  float radius = 0.5f;                    // cylinder
  float height = 2.0f;                    // cylinder
};

struct NavMeshHit {
  Vector3 position{0, 0, 0};
  float distance = 0;
  bool hit = false;
};

// The baked navigation mesh: one for the loaded scenes, built from colliders
// by Recast in tiles and queried through Detour. Its tile cache keeps the
// baked layers, so that an obstacle is cut out (and given back) by
// rebuilding only the tiles it touches.
class NavMesh {
 public:
  // Bakes a new mesh (the old one goes); false, with a log line, when no
  // walkable surface came out of the sources.
  static bool Build(const NavMeshBuildSettings& settings,
                    const std::vector<NavMeshSourceShape>& sources);
  // Drops the mesh; the obstacles stay and cut the next bake.
  static void Clear();
  // Drops the mesh and every obstacle, as in a fresh process.
  static void Reset();
  static bool HasMesh();
  static const NavMeshBuildSettings& settings();
  // Times the mesh was built.
  static int BuildCount();
  // Changes with every bake, clear and obstacle cut: agents re-place and
  // re-plan when it does, as their polygons may be gone.
  static int Revision();

  // Cuts the shape out of the mesh now and for later bakes; the handle gives
  // it back. Without a mesh the cut waits for the next bake.
  static int AddObstacle(const NavMeshObstacleShape& shape);
  // Gives the obstacle's area back to the mesh now; unknown handles are ignored.
  static void RemoveObstacle(int handle);
  static int ObstacleCount();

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

// An obstacle for the agents. While it is active and set to carve, its shape
// (a box or an upright capsule, in the object's space) is cut out of the mesh,
// widened by the agents' radius; the cut follows the object when it moves and
// is given back when the obstacle is disabled or stops carving. Without
// carving it changes nothing: the agents do not steer round one another.
class NavMeshObstacle : public Component {
 public:
  enum class Shape { Capsule = 0, Box = 1 };

  Shape shape = Shape::Box;
  Vector3 center{0, 0, 0};
  Vector3 size{1, 1, 1};  // box
  float radius = 0.5f;    // capsule
  float height = 2.0f;    // capsule
  bool carving = false;

  NavMeshObstacle() = default;
  // A copy holds no cut of its own until it is enabled.
  NavMeshObstacle(const NavMeshObstacle& other);

  void SetCarving(bool value);
  // Whether the mesh holds this obstacle's cut now.
  bool IsCarved() const { return handle_ != 0; }
  // The cut as it would be made where the object stands now.
  NavMeshObstacleShape WorldShape() const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Refresh();
  void Cut();
  void Release();

  int handle_ = 0;
  NavMeshObstacleShape cutAs_;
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
