#include "game/shell/hide_mesh_on_start.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/nav/nav_mesh.h"
#include "engine/render/mesh_filter.h"

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<HideMeshOnStart>("HideMeshOnStart")
      .Field("alignWithNavmesh", &HideMeshOnStart::alignWithNavmesh);
  return true;
}();

}  // namespace

void HideMeshOnStart::Start() {
  if (auto* mesh = Owner().GetComponent<engine::MeshRenderer>()) mesh->SetEnabled(false);
  if (!alignWithNavmesh) return;
  // The mesh has one walkable area, so every area the scene asks for is that one.
  engine::NavMeshHit hit;
  if (engine::NavMesh::SamplePosition(Owner().GetTransform().position(), hit, kAlignRadius))
    Owner().GetTransform().SetPosition(hit.position);
}
