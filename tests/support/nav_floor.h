#pragma once

#include <string>

#include "engine/core/math_types.h"

namespace engine {
class SceneObject;
}

namespace testsupport {

// A flat floor box whose top is at y = 0, `size` metres on each side, that the navigation mesh is
// baked from.
engine::SceneObject* AddWalkableFloor(const std::string& name, float size);

// A box of `size` centred at `at` that the navigation mesh is baked from (walkable unless the
// caller says otherwise on its source).
engine::SceneObject* AddNavBox(const std::string& name, engine::Vector3 at, engine::Vector3 size);

// Bakes the scene's navigation mesh from its sources now; false when the bake fails.
bool BakeNavMesh();

}  // namespace testsupport
