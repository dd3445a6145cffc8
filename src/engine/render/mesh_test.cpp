#include "engine/render/mesh.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(MeshTest, NormalsFollowTheWindingAndBoundsSpanTheVertices) {
  Mesh mesh;
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 2}};
  mesh.triangles = {0, 1, 2, 0, 2, 1, 7, 0, 1};  // a face, its back, and one out of range
  mesh.RecalculateNormals();
  ASSERT_EQ(mesh.normals.size(), 4u);
  EXPECT_EQ(mesh.normals[3], (Vector3{0, 0, 0})) << "in no face";
  EXPECT_EQ(mesh.normals[1], (Vector3{0, 0, 0})) << "front and back cancel";

  mesh.triangles = {0, 1, 2};
  mesh.RecalculateNormals();
  EXPECT_EQ(mesh.normals[0], (Vector3{0, 0, 1}));
  mesh.RecalculateBounds();
  EXPECT_EQ(mesh.boundsMin, (Vector3{0, 0, 0}));
  EXPECT_EQ(mesh.boundsMax, (Vector3{5, 5, 2}));

  mesh.Clear();
  EXPECT_TRUE(mesh.vertices.empty());
  EXPECT_TRUE(mesh.triangles.empty());
  mesh.RecalculateBounds();
  EXPECT_EQ(mesh.boundsMax, (Vector3{0, 0, 0}));
}

}  // namespace
}  // namespace engine
