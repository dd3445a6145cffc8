#pragma once

#include <string>

namespace engine {
class SceneObject;
}

namespace testsupport {

// A flat floor box whose top is at y = 0, `size` metres on each side, that the navigation mesh is
// baked from.
engine::SceneObject* AddWalkableFloor(const std::string& name, float size);

// Bakes the scene's navigation mesh from its sources now; false when the bake fails.
bool BakeNavMesh();

}  // namespace testsupport
