/*
 * Reads a mesh's box from scene data and turns it into a world-space box for a renderer. The
 * bounds field builds a Mesh with the two corners and hangs it on the MeshFilter; RendererBounds
 * finds that filter through the renderer's owner, so both components must sit on the same object.
 */
#include "engine/render/renderer_bounds.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/debug.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/mesh_filter.h"

namespace engine {

namespace {

const bool kRegistered = [] {
  // "bounds": [[min x, y, z], [max x, y, z]] of the mesh in the object's own space; the scene
  // files carry no vertices, the box is what the engine reads of a mesh.
  TypeRegistry::Register<MeshFilter>("MeshFilter")
      .Field("bounds", [](MeshFilter& filter, const nlohmann::json& value) {
        auto corner = [](const nlohmann::json& v) {
          return v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() &&
                 v[2].is_number();
        };
        // The shape is checked in full before a mesh is made, so a malformed value leaves
        // sharedMesh as it was.
        if (!value.is_array() || value.size() != 2 || !corner(value[0]) || !corner(value[1])) {
          Debug::LogError(filter.Owner().Name() +
                          ".MeshFilter.bounds: [[min x, y, z], [max x, y, z]] is expected");
          return;
        }
        auto mesh = std::make_shared<Mesh>();
        mesh->boundsMin = SceneFile::ReadVector3(value[0]);
        mesh->boundsMax = SceneFile::ReadVector3(value[1]);
        filter.sharedMesh = std::move(mesh);
      });
  TypeRegistry::Register<MeshRenderer>("MeshRenderer").BaseType<Renderer>();
  return true;
}();

}  // namespace

Bounds RendererBounds(const Renderer& renderer) {
  const Transform& transform = renderer.Owner().GetTransform();
  auto* filter = renderer.Owner().GetComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh) return {transform.position(), Vector3(0)};
  const Mesh& mesh = *filter->sharedMesh;
  Vector3 low(0), high(0);
  // Bits 0, 1 and 2 of the counter choose max over min for x, y and z: corner 5 is (max x, min y,
  // max z). All eight are needed because a rotation can make any of them the extreme one.
  for (int corner = 0; corner < 8; ++corner) {
    Vector3 local((corner & 1) ? mesh.boundsMax.x : mesh.boundsMin.x,
                  (corner & 2) ? mesh.boundsMax.y : mesh.boundsMin.y,
                  (corner & 4) ? mesh.boundsMax.z : mesh.boundsMin.z);
    Vector3 world = transform.TransformPoint(local);
    // The first corner seeds both limits; starting from the zero vector would stretch the box to
    // the world origin.
    low = corner == 0 ? world : glm::min(low, world);
    high = corner == 0 ? world : glm::max(high, world);
  }
  return {(low + high) * 0.5f, high - low};
}

}  // namespace engine
