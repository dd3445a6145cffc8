/*
 * Builds a small scene from JSON and compares the resulting world boxes with values worked out by
 * hand. One object has a mesh under a scaled parent, one has a renderer without a mesh and one has
 * malformed bounds, which covers the normal path, the empty box and the refused field.
 */
#include "engine/render/renderer_bounds.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_filter.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class RendererBoundsTest : public testsupport::EngineTest {};

TEST_F(RendererBoundsTest, TheMeshBoxFollowsTheObjectsPlacement) {
  Scene& scene = Scenes::CreateScene("Globe");
  // Build still succeeds with the malformed bounds of Broken; that error shows up in the log,
  // which is checked at the end.
  ASSERT_TRUE(SceneFile::Build(scene, nlohmann::json::parse(R"({"objects": [
      {"name": "Holder", "position": [10, 0, 0], "scale": [2, 2, 2], "children": [
        {"name": "Globe", "position": [0, 1, 0], "rotation": [0, 90, 0], "components": [
          {"type": "MeshFilter", "fields": {"bounds": [[-1, -1, -3], [1, 1, 3]]}},
          {"type": "MeshRenderer", "enabled": false}]}]},
      {"name": "Bare", "position": [0, 0, 5], "components": [{"type": "MeshRenderer"}]},
      {"name": "Broken", "components": [{"type": "MeshFilter", "fields": {"bounds": [1, 2]}}]}
    ]})"),
                               "globe.json"));
  // For Globe the local size (2, 2, 6) turns into (6, 2, 2) and doubles to (12, 4, 4); its centre
  // is (10 + 2 * 0, 2 * 1, 0).
  struct Case {
    const char* object;
    Vector3 center, size;
  } cases[] = {
      // Turned a quarter about y, the long z side lies along x; the holder doubles it all.
      {"Globe", {10, 2, 0}, {12, 4, 4}},
      // No mesh: an empty box where the object stands.
      {"Bare", {0, 0, 5}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    auto* renderer = Scenes::Find(c.object)->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    Bounds b = RendererBounds(*renderer);
    EXPECT_NEAR(glm::distance(b.center, c.center), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(b.size, c.size), 0, 1e-4f);
    // min() and max() are derived from centre and size, so their difference must give the size
    // back.
    EXPECT_NEAR(glm::distance(b.max() - b.min(), c.size), 0, 1e-4f);
  }
  // The disabled renderer was measured all the same: RendererBounds does not look at the enabled
  // flag.
  EXPECT_FALSE(Scenes::Find("Globe")->GetComponent<MeshRenderer>()->enabled());
  EXPECT_EQ(log.Count(LogLevel::Error, "Broken.MeshFilter.bounds"), 1);
  EXPECT_EQ(Scenes::Find("Broken")->GetComponent<MeshFilter>()->sharedMesh, nullptr);
}

}  // namespace
}  // namespace engine
