/*
 * Sets three markers above a baked walkable floor and runs one frame, which carries out the Start
 * of each. The mesh must go off on all three, while only the aligned marker that begins at height
 * 0.6 comes down. The one at height 3 is out of reach, and the last has alignment switched off.
 */
#include "game/shell/hide_mesh_on_start.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/render/mesh_filter.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/nav_floor.h"
#include "tests/support/vector_expect.h"

namespace {

class HideMeshOnStartTest : public testsupport::EngineTest {
 protected:
  // The flag is set after AddComponent, which works because Start does not read it until the first
  // frame, when this helper has long returned.
  HideMeshOnStart* Marker(const std::string& name, engine::Vector3 at, bool align) {
    engine::SceneObject* o = engine::SceneObject::Create(name);
    o->GetTransform().SetPosition(at);
    o->AddComponent<engine::MeshRenderer>();
    auto* marker = o->AddComponent<HideMeshOnStart>();
    marker->alignWithNavmesh = align;
    return marker;
  }
};

TEST_F(HideMeshOnStartTest, TheMeshGoesAndAnAlignedMarkerSitsDownOnTheNearbyMesh) {
  testsupport::AddWalkableFloor("Floor", 10);
  ASSERT_TRUE(testsupport::BakeNavMesh());
  struct Case {
    const char* name;
    engine::Vector3 at;
    bool align;
    bool moves;
  } cases[] = {
      {"Hovering", {1, 0.6f, 1}, true, true},
      {"FarAbove", {1, 3, 1}, true, false},  // beyond a unit: stays where it is
      {"Unaligned", {1, 0.6f, 1}, false, false},
  };
  for (const Case& c : cases) Marker(c.name, c.at, c.align);
  Frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::SceneObject* o = engine::Scenes::Find(c.name);
    EXPECT_FALSE(o->GetComponent<engine::MeshRenderer>()->enabled());
    const engine::Vector3 now = o->GetTransform().position();
    if (c.moves) {
      // A tolerance of 0.2 allows for a baked surface slightly off y = 0, yet still fails a marker
      // left at its starting height of 0.6.
      EXPECT_NEAR(now.y, 0, 0.2f) << "on the floor";
      EXPECT_NEAR(now.x, 1, 0.1f);
    } else {
      EXPECT_FLOAT_EQ(now.y, c.at.y);
    }
  }
}

}  // namespace
