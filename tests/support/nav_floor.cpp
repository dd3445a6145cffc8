#include "tests/support/nav_floor.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/collider.h"

namespace testsupport {

engine::SceneObject* AddWalkableFloor(const std::string& name, float size) {
  engine::SceneObject* floor = engine::SceneObject::Create(name);
  floor->GetTransform().SetPosition({0, -0.5f, 0});
  floor->AddComponent<engine::BoxCollider>()->SetSize({size, 1, size});
  floor->AddComponent<engine::NavMeshSource>()->walkable = true;
  return floor;
}

bool BakeNavMesh() {
  auto* surface = engine::SceneObject::Create("surface")->AddComponent<engine::NavMeshSurface>();
  surface->buildOnStart = false;
  return surface->Build();
}

}  // namespace testsupport
