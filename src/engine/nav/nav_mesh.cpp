/*
 * Bakes a walkable mesh from scene colliders and keeps it up to date while obstacles cut holes in
 * it. A surface component gathers colliders, which become triangles; Recast turns these into
 * height layers tile by tile, a Detour tile cache stores the layers, and mesh tiles are built from
 * the cache. An obstacle goes to the cache, which rebuilds the tiles it touches from the stored
 * layers, without the colliders. Mesh, cache, query and obstacle list live in one shared state;
 * the obstacle list outlives a bake, while the Detour objects are replaced by it. The query is
 * created last in a bake, so its presence marks a usable mesh.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"

namespace engine {
namespace {

// Size of the query's search node pool; a path search that needs more nodes than this can't be
// completed.
constexpr int kMaxNodes = 4096;
// Set on walkable polygons by WalkFlags and demanded by the query filter. The two must agree, or
// queries find no polygons.
constexpr unsigned short kWalkFlag = 1;

// Triangle soup in the flat layout Recast reads: three floats a vertex, three indices a triangle.
// `walkable` runs parallel to the triangles, so a triangle must be added through AddTriangle to
// keep the two in step.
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
    // Recast takes the slope from the normal's y, so a floor wound the wrong way would count as a
    // ceiling. Testing against the centre in world space also copes with mirrored transforms,
    // which reverse the winding.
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
  // The bits of `i` choose the sign on each axis: 5 (binary 101) is the corner at +x, -y, +z. The
  // face table relies on this numbering.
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
  // Each face lists its corners in order around the edge, so splitting along the diagonal from the
  // first to the third covers it exactly. The direction round doesn't matter, since AddTriangle
  // fixes the winding.
  for (const auto& f : kFaces) {
    g.AddTriangle(first + f[0], first + f[1], first + f[2], centre, canWalk);
    g.AddTriangle(first + f[0], first + f[2], first + f[3], centre, canWalk);
  }
}

// A sphere or capsule as rings of points: a convex hull close enough for baking.
void AddRounded(Geometry& g, const Transform& t, const Vector3& centre, int axis, float radius,
                float cylinder, bool canWalk) {
  constexpr int kRings = 6, kSegments = 10;
  // Builds the point with `along` on the chosen axis and x and y on the next two in cyclic order.
  // The transform comes last, so the object's scale and rotation apply to the whole shape.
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
    // The angle runs from the bottom pole to the top one, both left out because they are single
    // vertices. For r = 1 it is 30 degrees: the ring lies 0.866 radius below its cap's centre and
    // is half a radius wide.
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
    // Wraps round so that the last segment joins the first and the hull closes.
    const int n = (s + 1) % kSegments;
    g.AddTriangle(bottom, rings[s], rings[n], middle, canWalk);
    g.AddTriangle(top, rings[(ringCount - 1) * kSegments + s],
                  rings[(ringCount - 1) * kSegments + n], middle, canWalk);
    // Neighbouring rings are joined by quads, each split into two triangles; the poles were joined
    // by fans above.
    for (int r = 0; r + 1 < ringCount; ++r) {
      const int a = rings[r * kSegments + s], b = rings[r * kSegments + n];
      const int c = rings[(r + 1) * kSegments + s], d = rings[(r + 1) * kSegments + n];
      g.AddTriangle(a, b, d, middle, canWalk);
      g.AddTriangle(a, d, c, middle, canWalk);
    }
  }
}

void AddCollider(Geometry& g, const Collider& c, bool canWalk) {
  // Triggers don't block, and characters move about, so neither may leave a mark in the baked
  // ground. The test comes before the shape tests so that a controller is left out whatever shape
  // it has.
  if (c.isTrigger() || dynamic_cast<const CharacterController*>(&c)) return;
  const Transform& t = c.GetTransform();
  if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    AddBox(g, *box, canWalk);
  } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    AddRounded(g, t, sphere->center(), 1, sphere->radius(), 0, canWalk);
  } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
    // The height includes both caps: height 2 with radius 0.5 leaves a straight part of 1. A
    // capsule shorter than its two caps is treated as a sphere.
    const float r = capsule->radius();
    AddRounded(g, t, capsule->center(), capsule->direction(), r,
               std::max(0.0f, capsule->height() - 2 * r), canWalk);
  }
}

// Layers are stored as they are: they are small, and the cache keeps them only to rebuild
// the tiles an obstacle touches.
struct StoreAsIs : dtTileCacheCompressor {
  // The output is a plain copy, so a destination of the input's size is enough.
  int maxCompressedSize(const int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                    const int maxCompressed, int* compressedSize) override {
    if (bufferSize > maxCompressed) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, static_cast<std::size_t>(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
  }
  dtStatus decompress(const unsigned char* compressed, const int compressedSize,
                      unsigned char* buffer, const int maxBufferSize, int* bufferSize) override {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, static_cast<std::size_t>(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
  }
};

// Every walkable polygon of a rebuilt tile may be walked.
struct WalkFlags : dtTileCacheMeshProcess {
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
               unsigned short* polyFlags) override {
    // Polygons of another area get no flag, and the filter in MeshState then leaves them out of
    // queries.
    for (int i = 0; i < params->polyCount; ++i)
      polyFlags[i] = polyAreas[i] == DT_TILECACHE_WALKABLE_AREA ? kWalkFlag : 0;
  }
};

// The shape is kept beside the reference because a reference means something only to the cache
// that gave it; a new cache gets the obstacle again from the shape.
struct CutEntry {
  NavMeshObstacleShape shape;
  dtObstacleRef ref = 0;  // 0 while the mesh does not hold it
};

// The cache holds pointers to `alloc`, `compressor` and `flags`, so they must outlive it. They do,
// as the destructor releases the cache before the members are destroyed.
struct MeshState {
  NavMeshBuildSettings settings;
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtTileCache* cache = nullptr;
  dtTileCacheAlloc alloc;
  StoreAsIs compressor;
  WalkFlags flags;
  dtQueryFilter filter;
  // Counts calls of Build, failed ones too; a surface compares it to tell whether its bake is
  // still the latest.
  int builds = 0;
  // Goes up whenever the mesh is dropped, baked or cut, so code that holds results from it can
  // notice the change. One bake may raise it more than once, so compare for equality only.
  int revision = 0;
  // Starts at 1 because NavMeshObstacle uses 0 for "no cut".
  int nextCut = 1;
  std::map<int, CutEntry> cuts;  // by handle; kept across bakes

  MeshState() {
    filter.setIncludeFlags(kWalkFlag);
    filter.setExcludeFlags(0);
    Engine::AddResetHook([] { NavMesh::Reset(); });
  }
  ~MeshState() { Release(); }
  void Release() {
    // The query points into the mesh, so it goes first. Clearing the pointers afterwards lets
    // Release be called again on an empty state.
    if (query) dtFreeNavMeshQuery(query);
    if (cache) dtFreeTileCache(cache);
    if (mesh) dtFreeNavMesh(mesh);
    query = nullptr;
    cache = nullptr;
    mesh = nullptr;
    // The references belonged to the freed cache. The shapes stay, for the next bake to add again.
    for (auto& [handle, cut] : cuts) cut.ref = 0;
  }
};

MeshState& State() {
  // Built on first use, which is also when the reset hook is registered, once.
  static MeshState state;
  return state;
}

// Owns Recast's intermediate results for one tile.
struct TileBake {
  // Held by a destructor because BakeTile can return at several points.
  rcHeightfield* solid = rcAllocHeightfield();
  rcCompactHeightfield* compact = rcAllocCompactHeightfield();
  rcHeightfieldLayerSet* layers = rcAllocHeightfieldLayerSet();
  ~TileBake() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(compact);
    rcFreeHeightfieldLayerSet(layers);
  }
};

bool Fail(const std::string& why) {
  Debug::LogWarning("Navigation mesh not built: " + why);
  return false;
}

// Cells along a tile's side; with its border a layer must stay within 255 cells.
constexpr int kTileCells = 64;
constexpr int kLayersPerTile = 4;
// Upper limit of obstacles the cache holds at one time; beyond it AddToCache returns 0.
constexpr int kMaxCuts = 128;

// Smallest power of two not below `v`: 5 gives 8, and 1 or less gives 1.
int NextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}
int Log2(int v) {
  int bits = 0;
  while ((1 << bits) < v) ++bits;
  return bits;
}

// Rasterises the sources into the tile (tx, ty) with its border and hands its layers to the
// cache. False only when Recast fails; an empty tile is fine.
bool BakeTile(rcContext& ctx, const rcConfig& base, const Geometry& g,
              const std::vector<unsigned char>& areas, int tx, int ty, dtTileCache& cache) {
  rcConfig cfg = base;
  const float tileSize = kTileCells * cfg.cs;
  // The border takes in geometry of the neighbours, so that erosion and ledge tests near the edge
  // see what lies beyond it. With cells of 0.25 and a border of 5, tile 1 covers 16 to 32 from the
  // origin and is baked from 14.75 to 33.25. The vertical range stays that of the whole scene.
  cfg.bmin[0] = base.bmin[0] + tx * tileSize - cfg.borderSize * cfg.cs;
  cfg.bmin[2] = base.bmin[2] + ty * tileSize - cfg.borderSize * cfg.cs;
  cfg.bmax[0] = base.bmin[0] + (tx + 1) * tileSize + cfg.borderSize * cfg.cs;
  cfg.bmax[2] = base.bmin[2] + (ty + 1) * tileSize + cfg.borderSize * cfg.cs;
  TileBake bake;
  if (!rcCreateHeightfield(&ctx, *bake.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                           cfg.ch) ||
      !rcRasterizeTriangles(&ctx, g.verts.data(), g.VertexCount(), g.tris.data(), areas.data(),
                            g.TriangleCount(), *bake.solid, cfg.walkableClimb))
    return false;
  // The order matters: this pass makes low steps walkable, and the next two take away ledges and
  // spots without headroom. Run later, it could mark such places walkable again.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *bake.solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *bake.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *bake.solid);
  // Erosion pulls the walkable area back from walls by the agent's radius, so a path can treat the
  // agent as a point. It has to happen before the layers are cut, as they store the eroded areas.
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *bake.solid,
                                 *bake.compact) ||
      !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *bake.compact) ||
      !rcBuildHeightfieldLayers(&ctx, *bake.compact, cfg.borderSize, cfg.walkableHeight,
                                *bake.layers))
    return false;
  // Floors above one another come out as separate layers, told apart by `tlayer`. A tile without
  // walkable ground has none and simply succeeds.
  for (int i = 0; i < bake.layers->nlayers; ++i) {
    const rcHeightfieldLayer& layer = bake.layers->layers[i];
    dtTileCacheLayerHeader header;
    std::memset(&header, 0, sizeof header);
    header.magic = DT_TILECACHE_MAGIC;
    header.version = DT_TILECACHE_VERSION;
    header.tx = tx;
    header.ty = ty;
    header.tlayer = i;
    rcVcopy(header.bmin, layer.bmin);
    rcVcopy(header.bmax, layer.bmax);
    // The header keeps sizes in single bytes; Build's limit of 255 cells makes these casts lose
    // nothing.
    header.width = static_cast<unsigned char>(layer.width);
    header.height = static_cast<unsigned char>(layer.height);
    header.minx = static_cast<unsigned char>(layer.minx);
    header.maxx = static_cast<unsigned char>(layer.maxx);
    header.miny = static_cast<unsigned char>(layer.miny);
    header.maxy = static_cast<unsigned char>(layer.maxy);
    header.hmin = static_cast<unsigned short>(layer.hmin);
    header.hmax = static_cast<unsigned short>(layer.hmax);
    unsigned char* data = nullptr;
    int size = 0;
    if (dtStatusFailed(dtBuildTileCacheLayer(cache.getCompressor(), &header, layer.heights,
                                             layer.areas, layer.cons, &data, &size)))
      return false;
    // With this flag the cache owns `data` once the tile is added. On failure ownership stays
    // here, hence the dtFree.
    if (dtStatusFailed(cache.addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
      dtFree(data);
      return false;
    }
  }
  return true;
}

// Gives the cache one obstacle, widened by the agent's radius so that agents keep clear of it
// as they keep clear of baked walls.
dtObstacleRef AddToCache(MeshState& state, const NavMeshObstacleShape& shape) {
  const float grow = state.settings.agentRadius;
  dtObstacleRef ref = 0;
  dtStatus status;
  if (shape.cylinder) {
    // Detour places a cylinder by the middle of its base: centre y 1 with height 2 starts at 0.
    const Vector3 bottom = shape.center - Vector3(0, shape.height * 0.5f, 0);
    status = state.cache->addObstacle(&bottom.x, shape.radius + grow, shape.height, &ref);
  } else {
    // Grows sideways only: half extents (1, 1, 1) with an agent radius of 0.5 become (1.5, 1,
    // 1.5).
    const Vector3 half = shape.halfExtents + Vector3(grow, 0, grow);
    status =
        state.cache->addBoxObstacle(&shape.center.x, &half.x, glm::radians(shape.yawDegrees), &ref);
  }
  // 0 is never a valid reference, so it can stand for "not held" in CutEntry.
  return dtStatusFailed(status) ? 0 : ref;
}

// Rebuilds the tiles whose obstacles changed, all at once: a cut is in the mesh when the call
// returns.
void ApplyCuts(MeshState& state) {
  // One update call rebuilds at most one tile, so it is repeated until the cache reports that
  // nothing is pending. The cap keeps the loop finite, and the revision rises even after a failure
  // because some tiles may have changed.
  bool upToDate = false;
  for (int i = 0; i < 1000 && !upToDate; ++i)
    if (dtStatusFailed(state.cache->update(0, state.mesh, &upToDate))) break;
  ++state.revision;
}

}  // namespace

// The old mesh is gone as soon as this starts, so a failed bake leaves no mesh rather than the
// previous one. Later failures call Release to drop the half-built objects; the checks before the
// allocation have nothing to drop.
bool NavMesh::Build(const NavMeshBuildSettings& s, const std::vector<NavMeshSourceShape>& sources) {
  Clear();
  MeshState& state = State();
  state.settings = s;
  ++state.builds;
  ++state.revision;
  Geometry g;
  for (const auto& source : sources)
    if (source.collider) AddCollider(g, *source.collider, source.walkable);
  if (g.TriangleCount() == 0) return Fail("no colliders to bake from");
  // Written as !(x > 0) so that a NaN in these sizes is refused as well.
  if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentHeight > 0) || s.agentRadius < 0)
    return Fail("the agent and cell sizes must be positive");

  rcConfig cfg;
  std::memset(&cfg, 0, sizeof cfg);
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = std::clamp(s.agentSlope, 0.0f, 89.9f);
  // Rounding goes against the agent: height and radius up, climb down. Height 2 in cells of 0.3
  // needs 7, a climb of 0.4 counts as 1, and a radius of 0.5 in cells of 0.2 becomes 3.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(std::max(0.0f, s.agentClimb) / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.tileSize = kTileCells;
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  // A radius of 92 cells gives a width of 254 and passes; 93 gives 256 and is refused.
  if (cfg.width > 255) return Fail("the agent is too wide for the cell size");
  rcCalcBounds(g.verts.data(), g.VertexCount(), cfg.bmin, cfg.bmax);
  // Room above the highest surface for the agent's height.
  cfg.bmax[1] += s.agentHeight;
  int gridWidth = 0, gridHeight = 0;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gridWidth, &gridHeight);
  // The product is taken in 64 bits, since two large grid sides could overflow an int before the
  // comparison.
  if (static_cast<long long>(gridWidth) * gridHeight > 25'000'000LL)
    return Fail("the scene is too large for the cell size");
  // Rounds up so that a partly filled last tile is still baked: 130 cells need 3 tiles.
  const int tilesX = (gridWidth + kTileCells - 1) / kTileCells;
  const int tilesY = (gridHeight + kTileCells - 1) / kTileCells;

  // Everything starts as not walkable because the marking below sets only triangles that pass the
  // slope test and leaves the rest untouched.
  std::vector<unsigned char> areas(static_cast<std::size_t>(g.TriangleCount()), RC_NULL_AREA);
  rcContext ctx(false);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), g.VertexCount(),
                          g.tris.data(), g.TriangleCount(), areas.data());
  // Obstacles block but are never ground.
  for (std::size_t i = 0; i < areas.size(); ++i)
    if (!g.walkable[i]) areas[i] = RC_NULL_AREA;

  // Tiles of the mesh and of the cache share one grid; the reference bits left for polygons
  // bound a tile's polygon count.
  const int tileBits = std::min(Log2(NextPow2(tilesX * tilesY * kLayersPerTile)), 14);
  // For 3 by 2 tiles with 4 layers, 24 is rounded up to 32: 5 bits, which leaves 17 bits or 131072
  // polygons a tile. At the cap of 14 bits, 256 polygons remain.
  const int maxTiles = 1 << tileBits;
  dtNavMeshParams meshParams;
  std::memset(&meshParams, 0, sizeof meshParams);
  rcVcopy(meshParams.orig, cfg.bmin);
  meshParams.tileWidth = kTileCells * cfg.cs;
  meshParams.tileHeight = kTileCells * cfg.cs;
  meshParams.maxTiles = maxTiles;
  meshParams.maxPolys = 1 << (22 - tileBits);
  dtTileCacheParams cacheParams;
  std::memset(&cacheParams, 0, sizeof cacheParams);
  // Must equal the mesh's origin, or the tile coordinates of the two would mean different places.
  rcVcopy(cacheParams.orig, cfg.bmin);
  cacheParams.cs = cfg.cs;
  cacheParams.ch = cfg.ch;
  cacheParams.width = kTileCells;
  cacheParams.height = kTileCells;
  // The cache takes these three in world units, unlike the cell counts in rcConfig.
  cacheParams.walkableHeight = s.agentHeight;
  cacheParams.walkableRadius = s.agentRadius;
  cacheParams.walkableClimb = s.agentClimb;
  cacheParams.maxSimplificationError = cfg.maxSimplificationError;
  cacheParams.maxTiles = tilesX * tilesY * kLayersPerTile;
  cacheParams.maxObstacles = kMaxCuts;

  state.mesh = dtAllocNavMesh();
  state.cache = dtAllocTileCache();
  if (!state.mesh || dtStatusFailed(state.mesh->init(&meshParams)) || !state.cache ||
      dtStatusFailed(
          state.cache->init(&cacheParams, &state.alloc, &state.compressor, &state.flags))) {
    state.Release();
    return Fail("Detour could not hold the mesh");
  }
  for (int ty = 0; ty < tilesY; ++ty) {
    for (int tx = 0; tx < tilesX; ++tx) {
      // The layers must be in the cache before the mesh tiles are built at the same coordinates,
      // as those are made from the cached layers.
      if (!BakeTile(ctx, cfg, g, areas, tx, ty, *state.cache)) {
        state.Release();
        return Fail("building the polygons failed");
      }
      if (dtStatusFailed(state.cache->buildNavMeshTilesAt(tx, ty, state.mesh))) {
        state.Release();
        return Fail("Detour refused the polygons");
      }
    }
  }
  // Counts through the shared state, which works here because state.mesh is already set. A mesh
  // without polygons is treated as a failure.
  if (PolygonCount() == 0) {
    state.Release();
    return Fail("no walkable surface");
  }
  state.query = dtAllocNavMeshQuery();
  if (!state.query || dtStatusFailed(state.query->init(state.mesh, kMaxNodes))) {
    state.Release();
    return Fail("Detour could not query the mesh");
  }
  // Cuts made before this bake stay.
  if (!state.cuts.empty()) {
    for (auto& [handle, cut] : state.cuts) cut.ref = AddToCache(state, cut.shape);
    ApplyCuts(state);
  }
  return true;
}

void NavMesh::Clear() {
  State().Release();
  ++State().revision;
}
// Unlike Clear, this forgets the obstacles too. The handle counter goes on, so a handle from
// before the reset can't match a later cut, and removing it does nothing.
void NavMesh::Reset() {
  Clear();
  State().cuts.clear();
}
bool NavMesh::HasMesh() { return State().query != nullptr; }
// The settings of the last Build call, even if that bake failed.
const NavMeshBuildSettings& NavMesh::settings() { return State().settings; }
int NavMesh::BuildCount() { return State().builds; }
int NavMesh::Revision() { return State().revision; }
int NavMesh::PolygonCount() {
  const dtNavMesh* mesh = State().mesh;
  if (!mesh) return 0;
  int polygons = 0;
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh->getTile(i);
    // Tile slots are allocated up front; one without a header is empty.
    if (tile && tile->header) polygons += tile->header->polyCount;
  }
  return polygons;
}
// Null without a mesh. The pointer is good until the next Build, Clear or Reset, which free the
// query.
dtNavMeshQuery* NavMesh::Query() { return State().query; }
const dtQueryFilter& NavMesh::Filter() { return State().filter; }

// A handle is returned even without a mesh or when the cache refuses the shape: the cut stays on
// record and is tried again at the next bake. With a mesh, the touched tiles are rebuilt before
// the call returns.
int NavMesh::AddObstacle(const NavMeshObstacleShape& shape) {
  MeshState& state = State();
  const int handle = state.nextCut++;
  CutEntry& cut = state.cuts[handle];
  cut.shape = shape;
  if (state.cache) {
    cut.ref = AddToCache(state, shape);
    if (!cut.ref) Debug::LogWarning("The navigation mesh takes no more obstacles");
    ApplyCuts(state);
  }
  return handle;
}

void NavMesh::RemoveObstacle(int handle) {
  MeshState& state = State();
  auto found = state.cuts.find(handle);
  if (found == state.cuts.end()) return;
  // Copied out first, since erasing the entry destroys it. A reference of 0 means the mesh was not
  // cut, so no tile needs rebuilding.
  const dtObstacleRef ref = found->second.ref;
  state.cuts.erase(found);
  if (state.cache && ref) {
    state.cache->removeObstacle(ref);
    ApplyCuts(state);
  }
}

int NavMesh::ObstacleCount() { return static_cast<int>(State().cuts.size()); }

bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance) {
  // Reset first, so a failed call leaves no result of an earlier one in `hit`.
  hit = NavMeshHit{};
  dtNavMeshQuery* query = Query();
  if (!query || !(maxDistance >= 0)) return false;
  const float extents[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  // The search succeeds even when it finds nothing; a zero reference tells the two cases apart.
  if (dtStatusFailed(query->findNearestPoly(&source.x, extents, &Filter(), &ref, nearest)) || !ref)
    return false;
  const Vector3 p(nearest[0], nearest[1], nearest[2]);
  const float distance = glm::length(p - source);
  // The search covers a box, whose corners lie further out than `maxDistance`. With a limit of 1,
  // a point offset by (0.9, 0.9, 0) is inside the box but 1.27 away, and is refused.
  if (distance > maxDistance) return false;
  hit.position = p;
  hit.distance = distance;
  hit.hit = true;
  return true;
}

// ---- components ----

NavMeshObstacle::NavMeshObstacle(const NavMeshObstacle& other)
    : Component(other),
      shape(other.shape),
      center(other.center),
      size(other.size),
      radius(other.radius),
      height(other.height),
      carving(other.carving) {}

NavMeshObstacleShape NavMeshObstacle::WorldShape() const {
  const Transform& t = GetTransform();
  // Mirrored objects have negative scale; the absolute value keeps the sizes positive.
  const Vector3 scale = glm::abs(t.lossyScale());
  NavMeshObstacleShape out;
  out.center = t.TransformPoint(center);
  if (shape == Shape::Capsule) {
    out.cylinder = true;
    // A cylinder stays round, so the larger sideways scale wins: radius 0.5 and height 2 under
    // scale (1, 2, 3) become 1.5 and 4.
    out.radius = radius * std::max(scale.x, scale.z);
    out.height = height * scale.y;
  } else {
    out.halfExtents = size * scale * 0.5f;
    // Only the turn about the vertical is passed on; a tilted box is cut as an upright one.
    out.yawDegrees = t.eulerAngles().y;
  }
  return out;
}

void NavMeshObstacle::SetCarving(bool value) {
  carving = value;
  Refresh();
}

void NavMeshObstacle::OnEnable() { Refresh(); }
void NavMeshObstacle::OnDisable() { Release(); }
void NavMeshObstacle::OnDestroy() { Release(); }
// A field written by a script, or a move, is applied in the next frame.
void NavMeshObstacle::Update() { Refresh(); }

// Brings the cut in line with the component's present state, whatever changed. It runs each
// Update, so it must cost little when nothing did: rebuilding tiles is the expensive part.
void NavMeshObstacle::Refresh() {
  if (!carving || !isActiveAndEnabled()) {
    Release();
    return;
  }
  if (!handle_) {
    Cut();
    return;
  }
  const NavMeshObstacleShape now = WorldShape();
  // Compared with the shape last cut, not with the last frame, so slow drift adds up until it
  // passes a threshold. The thresholds keep tiny jitter from rebuilding tiles.
  const bool moved = glm::length(now.center - cutAs_.center) > 1e-3f ||
                     glm::length(now.halfExtents - cutAs_.halfExtents) > 1e-3f ||
                     std::fabs(now.yawDegrees - cutAs_.yawDegrees) > 0.1f ||
                     std::fabs(now.radius - cutAs_.radius) > 1e-3f ||
                     std::fabs(now.height - cutAs_.height) > 1e-3f;
  if (moved) {
    Release();
    Cut();
  }
}

void NavMeshObstacle::Cut() {
  cutAs_ = WorldShape();
  handle_ = NavMesh::AddObstacle(cutAs_);
}

void NavMeshObstacle::Release() {
  // Disabling and destroying both end here, so a second call must find nothing to do.
  if (!handle_) return;
  NavMesh::RemoveObstacle(handle_);
  handle_ = 0;
}

bool NavMeshSurface::Build() {
  std::vector<NavMeshSourceShape> sources;
  Scenes::ForEachObject(
      [&](SceneObject& o) {
        const NavMeshSource* source = o.GetComponent<NavMeshSource>();
        if (!source || !source->enabled()) return;
        // Takes the colliders on the same object as the source, and they share its `walkable`
        // setting. The pointers are used only during the bake.
        for (const Collider* c : o.GetComponents<Collider>())
          if (c->enabled()) sources.push_back({c, source->walkable});
      },
      false);
  const bool built = NavMesh::Build(settings, sources);
  // Read after the call, because Build raises the count even when it fails.
  builtAs_ = NavMesh::BuildCount();
  return built;
}

void NavMeshSurface::Start() {
  if (buildOnStart) Build();
}

// If surface A recorded bake 1 and B bake 2, destroying A leaves B's mesh alone and destroying B
// clears it. Obstacles stay on record for a later bake.
void NavMeshSurface::OnDestroy() {
  // The mesh goes with the surface that baked it last.
  if (builtAs_ == NavMesh::BuildCount()) NavMesh::Clear();
}

}  // namespace engine
