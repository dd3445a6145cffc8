/*
 * Builds navigation test scenes from boxes that carry both a collider and a walkable source, which
 * must exist before the bake reads them.
 */
#include "tests/support/nav_floor.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/collider.h"

namespace testsupport {

engine::SceneObject* AddNavBox(const std::string& name, engine::Vector3 at, engine::Vector3 size) {
  engine::SceneObject* box = engine::SceneObject::Create(name);
  box->GetTransform().SetPosition(at);
  box->AddComponent<engine::BoxCollider>()->SetSize(size);
  box->AddComponent<engine::NavMeshSource>()->walkable = true;
  return box;
}

engine::SceneObject* AddWalkableFloor(const std::string& name, float size) {
  // The box is 1 thick, so a centre at -0.5 puts its top at -0.5 + 0.5 = 0.
  return AddNavBox(name, {0, -0.5f, 0}, {size, 1, size});
}

bool BakeNavMesh() {
  auto* surface = engine::SceneObject::Create("surface")->AddComponent<engine::NavMeshSurface>();
  surface->buildOnStart = false;
  return surface->Build();
}

}  // namespace testsupport
