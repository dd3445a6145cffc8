#include "engine/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"

namespace engine {
namespace {

constexpr int kMaxNodes = 4096;
constexpr unsigned short kWalkFlag = 1;

struct Geometry {
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> walkable;  // per triangle: may the slope test mark it walkable

  int VertexCount() const { return static_cast<int>(verts.size() / 3); }
  int TriangleCount() const { return static_cast<int>(tris.size() / 3); }
  int AddVertex(const Vector3& v) {
    verts.insert(verts.end(), {v.x, v.y, v.z});
    return VertexCount() - 1;
  }
  Vector3 Vertex(int i) const {
    return {verts[std::size_t(i) * 3], verts[std::size_t(i) * 3 + 1],
            verts[std::size_t(i) * 3 + 2]};
  }
  // Adds a triangle of a convex shape, wound so that its normal (by Recast's
  // rule) points away from the shape's centre.
  void AddTriangle(int a, int b, int c, const Vector3& centre, bool canWalk) {
    const Vector3 va = Vertex(a), vb = Vertex(b), vc = Vertex(c);
    const Vector3 normal = glm::cross(vb - va, vc - va);
    if (glm::dot(normal, (va + vb + vc) / 3.0f - centre) < 0) std::swap(b, c);
    tris.insert(tris.end(), {a, b, c});
    walkable.push_back(canWalk ? 1 : 0);
  }
};

// The world-space surface of a box: 12 triangles.
void AddBox(Geometry& g, const BoxCollider& box, bool canWalk) {
  const Transform& t = box.GetTransform();
  const Vector3 half = box.size() * 0.5f;
  int first = -1;
  for (int i = 0; i < 8; ++i) {
    const Vector3 local =
        box.center() +
        Vector3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
    const int index = g.AddVertex(t.TransformPoint(local));
    if (i == 0) first = index;
  }
  const Vector3 centre = t.TransformPoint(box.center());
  // Faces by corner bits: x-, x+, y-, y+, z-, z+.
  static const int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                   {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  for (const auto& f : kFaces) {
    g.AddTriangle(first + f[0], first + f[1], first + f[2], centre, canWalk);
    g.AddTriangle(first + f[0], first + f[2], first + f[3], centre, canWalk);
  }
}

// A sphere or capsule as rings of points: a convex hull close enough for baking.
void AddRounded(Geometry& g, const Transform& t, const Vector3& centre, int axis, float radius,
                float cylinder, bool canWalk) {
  constexpr int kRings = 6, kSegments = 10;
  const auto place = [&](float along, float x, float y) {
    Vector3 p(0);
    p[axis] = along;
    p[(axis + 1) % 3] = x;
    p[(axis + 2) % 3] = y;
    return t.TransformPoint(centre + p);
  };
  const int bottom = g.AddVertex(place(-cylinder / 2 - radius, 0, 0));
  std::vector<int> rings;
  for (int r = 1; r < kRings; ++r) {
    const float phi = glm::pi<float>() * r / kRings;
    const float along = -std::cos(phi) * radius + (r < kRings / 2 ? -cylinder / 2 : cylinder / 2);
    for (int s = 0; s < kSegments; ++s) {
      const float theta = glm::two_pi<float>() * s / kSegments;
      rings.push_back(g.AddVertex(place(along, std::sin(phi) * radius * std::cos(theta),
                                        std::sin(phi) * radius * std::sin(theta))));
    }
    if (r == kRings / 2 && cylinder > 0) {
      // The other end of the straight part.
      for (int s = 0; s < kSegments; ++s) {
        const float theta = glm::two_pi<float>() * s / kSegments;
        rings.push_back(g.AddVertex(
            place(-cylinder / 2 + cylinder, radius * std::cos(theta), radius * std::sin(theta))));
      }
    }
  }
  const int top = g.AddVertex(place(cylinder / 2 + radius, 0, 0));
  const int ringCount = static_cast<int>(rings.size()) / kSegments;
  const Vector3 middle = t.TransformPoint(centre);
  for (int s = 0; s < kSegments; ++s) {
    const int n = (s + 1) % kSegments;
    g.AddTriangle(bottom, rings[s], rings[n], middle, canWalk);
    g.AddTriangle(top, rings[(ringCount - 1) * kSegments + s],
                  rings[(ringCount - 1) * kSegments + n], middle, canWalk);
    for (int r = 0; r + 1 < ringCount; ++r) {
      const int a = rings[r * kSegments + s], b = rings[r * kSegments + n];
      const int c = rings[(r + 1) * kSegments + s], d = rings[(r + 1) * kSegments + n];
      g.AddTriangle(a, b, d, middle, canWalk);
      g.AddTriangle(a, d, c, middle, canWalk);
    }
  }
}

void AddCollider(Geometry& g, const Collider& c, bool canWalk) {
  if (c.isTrigger() || dynamic_cast<const CharacterController*>(&c)) return;
  const Transform& t = c.GetTransform();
  if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    AddBox(g, *box, canWalk);
  } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    AddRounded(g, t, sphere->center(), 1, sphere->radius(), 0, canWalk);
  } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
    const float r = capsule->radius();
    AddRounded(g, t, capsule->center(), capsule->direction(), r,
               std::max(0.0f, capsule->height() - 2 * r), canWalk);
  }
}

struct MeshState {
  NavMeshBuildSettings settings;
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  int builds = 0;
  int polygons = 0;

  MeshState() {
    filter.setIncludeFlags(kWalkFlag);
    filter.setExcludeFlags(0);
    Engine::AddResetHook([] { NavMesh::Clear(); });
  }
  ~MeshState() { Release(); }
  void Release() {
    if (query) dtFreeNavMeshQuery(query);
    if (mesh) dtFreeNavMesh(mesh);
    query = nullptr;
    mesh = nullptr;
    polygons = 0;
  }
};

MeshState& State() {
  static MeshState state;
  return state;
}

// Owns Recast's intermediate results for one bake.
struct Bake {
  rcHeightfield* solid = rcAllocHeightfield();
  rcCompactHeightfield* compact = rcAllocCompactHeightfield();
  rcContourSet* contours = rcAllocContourSet();
  rcPolyMesh* poly = rcAllocPolyMesh();
  rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
  ~Bake() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(compact);
    rcFreeContourSet(contours);
    rcFreePolyMesh(poly);
    rcFreePolyMeshDetail(detail);
  }
};

bool Fail(const std::string& why) {
  Debug::LogWarning("Navigation mesh not built: " + why);
  return false;
}

}  // namespace

bool NavMesh::Build(const NavMeshBuildSettings& s, const std::vector<NavMeshSourceShape>& sources) {
  Clear();
  MeshState& state = State();
  state.settings = s;
  ++state.builds;
  Geometry g;
  for (const auto& source : sources)
    if (source.collider) AddCollider(g, *source.collider, source.walkable);
  if (g.TriangleCount() == 0) return Fail("no colliders to bake from");
  if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentHeight > 0) || s.agentRadius < 0)
    return Fail("the agent and cell sizes must be positive");

  rcConfig cfg;
  std::memset(&cfg, 0, sizeof cfg);
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = std::clamp(s.agentSlope, 0.0f, 89.9f);
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(std::max(0.0f, s.agentClimb) / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(g.verts.data(), g.VertexCount(), cfg.bmin, cfg.bmax);
  // Room above the highest surface for the agent's height.
  cfg.bmax[1] += s.agentHeight;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (static_cast<long long>(cfg.width) * cfg.height > 25'000'000LL)
    return Fail("the scene is too large for the cell size");

  rcContext ctx(false);
  Bake bake;
  if (!rcCreateHeightfield(&ctx, *bake.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                           cfg.ch))
    return Fail("no height field");
  std::vector<unsigned char> areas(static_cast<std::size_t>(g.TriangleCount()), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), g.VertexCount(),
                          g.tris.data(), g.TriangleCount(), areas.data());
  // Obstacles block but are never ground.
  for (std::size_t i = 0; i < areas.size(); ++i)
    if (!g.walkable[i]) areas[i] = RC_NULL_AREA;
  if (!rcRasterizeTriangles(&ctx, g.verts.data(), g.VertexCount(), g.tris.data(), areas.data(),
                            g.TriangleCount(), *bake.solid, cfg.walkableClimb))
    return Fail("rasterising failed");
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *bake.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *bake.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *bake.solid);
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *bake.solid,
                                 *bake.compact) ||
      !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *bake.compact) ||
      !rcBuildDistanceField(&ctx, *bake.compact) ||
      !rcBuildRegions(&ctx, *bake.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea) ||
      !rcBuildContours(&ctx, *bake.compact, cfg.maxSimplificationError, cfg.maxEdgeLen,
                       *bake.contours) ||
      !rcBuildPolyMesh(&ctx, *bake.contours, cfg.maxVertsPerPoly, *bake.poly) ||
      !rcBuildPolyMeshDetail(&ctx, *bake.poly, *bake.compact, cfg.detailSampleDist,
                             cfg.detailSampleMaxError, *bake.detail))
    return Fail("building the polygons failed");
  if (bake.poly->npolys == 0) return Fail("no walkable surface");
  for (int i = 0; i < bake.poly->npolys; ++i)
    bake.poly->flags[i] = bake.poly->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  dtNavMeshCreateParams params;
  std::memset(&params, 0, sizeof params);
  params.verts = bake.poly->verts;
  params.vertCount = bake.poly->nverts;
  params.polys = bake.poly->polys;
  params.polyAreas = bake.poly->areas;
  params.polyFlags = bake.poly->flags;
  params.polyCount = bake.poly->npolys;
  params.nvp = bake.poly->nvp;
  params.detailMeshes = bake.detail->meshes;
  params.detailVerts = bake.detail->verts;
  params.detailVertsCount = bake.detail->nverts;
  params.detailTris = bake.detail->tris;
  params.detailTriCount = bake.detail->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentClimb;
  rcVcopy(params.bmin, bake.poly->bmin);
  rcVcopy(params.bmax, bake.poly->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) return Fail("Detour refused the polygons");
  state.mesh = dtAllocNavMesh();
  if (!state.mesh || dtStatusFailed(state.mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    state.Release();
    return Fail("Detour could not load the mesh");
  }
  state.query = dtAllocNavMeshQuery();
  if (!state.query || dtStatusFailed(state.query->init(state.mesh, kMaxNodes))) {
    state.Release();
    return Fail("Detour could not query the mesh");
  }
  state.polygons = bake.poly->npolys;
  return true;
}

void NavMesh::Clear() { State().Release(); }
bool NavMesh::HasMesh() { return State().query != nullptr; }
const NavMeshBuildSettings& NavMesh::settings() { return State().settings; }
int NavMesh::BuildCount() { return State().builds; }
int NavMesh::PolygonCount() { return State().polygons; }
dtNavMeshQuery* NavMesh::Query() { return State().query; }
const dtQueryFilter& NavMesh::Filter() { return State().filter; }

bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance) {
  hit = NavMeshHit{};
  dtNavMeshQuery* query = Query();
  if (!query || !(maxDistance >= 0)) return false;
  const float extents[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(query->findNearestPoly(&source.x, extents, &Filter(), &ref, nearest)) || !ref)
    return false;
  const Vector3 p(nearest[0], nearest[1], nearest[2]);
  const float distance = glm::length(p - source);
  if (distance > maxDistance) return false;
  hit.position = p;
  hit.distance = distance;
  hit.hit = true;
  return true;
}

// ---- components ----

bool NavMeshSurface::Build() {
  std::vector<NavMeshSourceShape> sources;
  Scenes::ForEachObject(
      [&](SceneObject& o) {
        const NavMeshSource* source = o.GetComponent<NavMeshSource>();
        if (!source || !source->enabled()) return;
        for (const Collider* c : o.GetComponents<Collider>())
          if (c->enabled()) sources.push_back({c, source->walkable});
      },
      false);
  const bool built = NavMesh::Build(settings, sources);
  builtAs_ = NavMesh::BuildCount();
  return built;
}

void NavMeshSurface::Start() {
  if (buildOnStart) Build();
}

void NavMeshSurface::OnDestroy() {
  // The mesh goes with the surface that baked it last.
  if (builtAs_ == NavMesh::BuildCount()) NavMesh::Clear();
}

}  // namespace engine
