#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class CameraTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetSize(800, 600);
    object = SceneObject::Create("Camera");
    camera = object->AddComponent<Camera>();
    camera->SetFieldOfView(90);
  }
  SceneObject* object = nullptr;
  Camera* camera = nullptr;
};

void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

TEST_F(CameraTest, PerspectivePointsLandOnTheScreenAndComeBack) {
  // With a vertical field of 90 degrees the view is 2 units high and 8/3 wide at distance 1.
  struct Case {
    Vector3 world, screen;
    const char* what;
  } cases[] = {{{0, 0, 5}, {400, 300, 5}, "straight ahead"},
               {{0, 2, 2}, {400, 600, 2}, "top edge"},
               {{-4.0f / 3, -1, 1}, {0, 0, 1}, "bottom-left corner"},
               {{0, 1, -2}, {400, 150, -2}, "behind: mirrored, z below 0"}};
  for (const Case& c : cases) {
    ExpectNear(camera->WorldToScreenPoint(c.world), c.screen, c.what);
    if (c.screen.z > 0) ExpectNear(camera->ScreenToWorldPoint(c.screen), c.world, c.what);
  }
  // Turned and moved, the camera carries its view with it.
  object->GetTransform().SetPosition({10, 0, 0});
  object->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), Vector3(0, 1, 0)));
  ExpectNear(camera->WorldToViewportPoint({13, 0, 0}), {0.5f, 0.5f, 3}, "turned");
}

TEST_F(CameraTest, OrthographicPointsIgnoreTheirDistance) {
  camera->orthographic = true;
  camera->orthographicSize = 3;
  ExpectNear(camera->WorldToViewportPoint({4, 3, 50}), {1, 1, 50}, "corner far away");
  ExpectNear(camera->WorldToViewportPoint({4, 3, 1}), {1, 1, 1}, "corner near");
  ExpectNear(camera->ViewportToWorldPoint({0, 0.5f, 2}), {-4, 0, 2}, "left edge");
}

TEST_F(CameraTest, FrustumPlanesFaceInwardsAndCatchSlidingPoints) {
  const auto planes = camera->CalculateFrustumPlanes();
  for (const Plane& plane : planes) EXPECT_GT(plane.GetDistanceToPoint({0, 0, 10}), 0);
  EXPECT_LT(planes[0].GetDistanceToPoint({-100, 0, 10}), 0);  // left
  EXPECT_LT(planes[3].GetDistanceToPoint({0, 100, 10}), 0);   // up
  EXPECT_LT(planes[4].GetDistanceToPoint({0, 0, 0.1f}), 0);   // near
  // A point out to the left slid along the view direction meets the left plane.
  float enter = 0;
  ASSERT_TRUE(planes[0].Raycast({-8, 0, 1}, {0, 0, 1}, enter));
  EXPECT_NEAR(enter, 5, 1e-3f);  // at z = 6 the view is 8 units wide to each side
  // A ray along a side plane never meets it.
  EXPECT_FALSE(planes[2].Raycast({0, -5, 5}, {1, 0, 0}, enter));
}

TEST_F(CameraTest, TheMainCameraIsTheEnabledOneTaggedSo) {
  EXPECT_EQ(Camera::main(), nullptr);
  object->SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), camera);
  camera->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace engine
