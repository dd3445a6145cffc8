/*
 * Exercises a camera's conversions between world, viewport and screen points, its frustum planes,
 * the choice of the main camera, loading from scene JSON and copying. The fixture gives each test
 * an 800 x 600 screen and one camera with a vertical field of 90 degrees, so at distance z the
 * view reaches z up and 4z/3 to the side. Expected points follow by hand from those two figures
 * and are compared within 1e-3. Tests that need another lens or a second camera change or add it
 * on top of that start.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/vector_expect.h"

namespace engine {
namespace {

class CameraTest : public testsupport::EngineTest {
 protected:
  // The base set-up comes first, so the screen size and the camera are laid over whatever it
  // prepares.
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetSize(800, 600);
    object = SceneObject::Create("Camera");
    camera = object->AddComponent<Camera>();
    camera->SetFieldOfView(90);
  }
  // Both are filled in by SetUp, and the fixture never deletes them.
  SceneObject* object = nullptr;
  Camera* camera = nullptr;
};

void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected,
                const std::string& what) {
  testsupport::ExpectNear(actual, expected, 1e-3f, what);
}

TEST_F(CameraTest, PerspectivePointsLandOnTheScreenAndComeBack) {
  // With a vertical field of 90 degrees the view is 2 units high and 8/3 wide at distance 1.
  struct Case {
    // For the top edge, y = 2 at z = 2 is the full half height, so viewport y is 1 and screen y
    // 600. Behind the camera the division by z = -2 flips the sign: y = 1 gives -0.5 of the half
    // height, viewport 0.25, screen 150.
    Vector3 world, screen;
    const char* what;
  } cases[] = {{{0, 0, 5}, {400, 300, 5}, "straight ahead"},
               {{0, 2, 2}, {400, 600, 2}, "top edge"},
               {{-4.0f / 3, -1, 1}, {0, 0, 1}, "bottom-left corner"},
               {{0, 1, -2}, {400, 150, -2}, "behind: mirrored, z below 0"}};
  for (const Case& c : cases) {
    ExpectNear(camera->WorldToScreenPoint(c.world), c.screen, c.what);
    // The way back is checked just for points in front of the camera.
    if (c.screen.z > 0) ExpectNear(camera->ScreenToWorldPoint(c.screen), c.world, c.what);
  }
  // Turned and moved, the camera carries its view with it.
  object->GetTransform().SetPosition({10, 0, 0});
  // A quarter turn about +y swings forward from +z to +x, so a point at x = 13 is 3 units straight
  // ahead of a camera at x = 10.
  object->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), Vector3(0, 1, 0)));
  ExpectNear(camera->WorldToViewportPoint({13, 0, 0}), {0.5f, 0.5f, 3}, "turned");
}

TEST_F(CameraTest, OrthographicPointsIgnoreTheirDistance) {
  camera->orthographic = true;
  // Half the height is 3 world units, which at an aspect of 4/3 makes half the width 4. The point
  // (4, 3) is therefore the top-right corner at z = 50 and z = 1 alike, and z passes through
  // unscaled.
  camera->orthographicSize = 3;
  ExpectNear(camera->WorldToViewportPoint({4, 3, 50}), {1, 1, 50}, "corner far away");
  ExpectNear(camera->WorldToViewportPoint({4, 3, 1}), {1, 1, 1}, "corner near");
  ExpectNear(camera->ViewportToWorldPoint({0, 0.5f, 2}), {-4, 0, 2}, "left edge");
}

TEST_F(CameraTest, FrustumPlanesFaceInwardsAndCatchSlidingPoints) {
  const auto planes = camera->CalculateFrustumPlanes();
  // The point 10 units ahead lies between the default near (0.3) and far (1000) planes, so it has
  // to be on the positive side of all six.
  for (const Plane& plane : planes) EXPECT_GT(plane.GetDistanceToPoint({0, 0, 10}), 0);
  // At z = 10 the view reaches about 13.3 to the side and 10 up, so 100 is well outside. The
  // indices rely on the order left, right, down, up, near, far.
  EXPECT_LT(planes[0].GetDistanceToPoint({-100, 0, 10}), 0);  // left
  EXPECT_LT(planes[3].GetDistanceToPoint({0, 100, 10}), 0);   // up
  EXPECT_LT(planes[4].GetDistanceToPoint({0, 0, 0.1f}), 0);   // near
  // A point out to the left slid along the view direction meets the left plane.
  float enter = 0;
  // The direction has length 1, so enter can be read as a distance in world units.
  ASSERT_TRUE(planes[0].Raycast({-8, 0, 1}, {0, 0, 1}, enter));
  EXPECT_NEAR(enter, 5, 1e-3f);  // at z = 6 the view is 8 units wide to each side
  // A ray along a side plane never meets it.
  EXPECT_FALSE(planes[2].Raycast({0, -5, 5}, {1, 0, 0}, enter));
}

TEST_F(CameraTest, TheMainCameraIsTheEnabledOneTaggedSo) {
  // The camera exists and is enabled here, but it has no tag yet, which is not enough to be the
  // main one.
  EXPECT_EQ(Camera::main(), nullptr);
  object->SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), camera);
  // The tag stays on the object; switching the component off is what removes it from the search.
  camera->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, ASceneFileSetsTheLensTheScreenRectangleAndTheLayersSeen) {
  Scene& scene = Scenes::CreateScene("Cameras");
  // The mask -1025 is ~(1 << 10), each bit set but bit 10. Build is expected to succeed although
  // the second object's rectangle has two numbers instead of four: a bad field is logged and does
  // not fail the scene.
  ASSERT_TRUE(SceneFile::Build(scene, nlohmann::json::parse(R"({"objects": [
      {"name": "Eyes", "tag": "MainCamera", "components": [{"type": "Camera", "fields": {
         "fieldOfView": 50, "nearClipPlane": 0.05, "farClipPlane": 80, "depth": 2,
         "rect": [0.5, 0, 0.5, 1], "cullingMask": -1025}}]},
      {"name": "Broken", "components": [{"type": "Camera", "fields": {"rect": [0, 0]}}]}]})"),
                               "cameras.json"));
  Camera* eyes = Scenes::Find("Eyes")->GetComponent<Camera>();
  ASSERT_NE(eyes, nullptr);
  EXPECT_FLOAT_EQ(eyes->fieldOfView(), 50);
  EXPECT_FLOAT_EQ(eyes->nearClipPlane(), 0.05f);
  EXPECT_FLOAT_EQ(eyes->farClipPlane(), 80);
  EXPECT_FLOAT_EQ(eyes->depth, 2);
  // Half the 800 x 600 screen: the aspect follows the rectangle.
  EXPECT_FLOAT_EQ(eyes->pixelRect().x, 400);
  EXPECT_FLOAT_EQ(eyes->aspect(), 400.0f / 600.0f);
  // Every layer but 10 (the learner's own body).
  struct Case {
    int layer;
    // Layers -1 and 32 have no bit in the mask and must come out as unseen, even though nearly all
    // bits are set.
    bool seen;
  } cases[] = {{0, true}, {9, true}, {10, false}, {11, true}, {31, true}, {-1, false}, {32, false}};
  for (const Case& c : cases) EXPECT_EQ(eyes->SeesLayer(c.layer), c.seen) << "layer " << c.layer;
  EXPECT_EQ(Camera::main(), eyes);
  // A malformed rectangle is an error naming the field; the camera keeps the whole screen.
  EXPECT_EQ(log.Count(LogLevel::Error, "field 'rect' of Camera on 'Broken'"), 1);
  EXPECT_FLOAT_EQ(Scenes::Find("Broken")->GetComponent<Camera>()->rect.width, 1);
}

TEST_F(CameraTest, ACopyTakesTheSettingsButNotTheObject) {
  // Each setting is given a value other than its default, so one that CopyFrom left out would show
  // up below.
  camera->orthographic = true;
  camera->orthographicSize = 2;
  camera->rect = Rect{0, 0, 0.5f, 0.5f};
  camera->depth = 3;
  camera->cullingMask = 1 << 5;
  camera->SetAspect(2);
  camera->SetNearClipPlane(1);
  camera->SetFarClipPlane(9);
  SceneObject* other = SceneObject::Create("Other");
  other->GetTransform().SetPosition({1, 2, 3});
  auto* copy = other->AddComponent<Camera>();
  copy->CopyFrom(*camera);
  EXPECT_TRUE(copy->orthographic);
  EXPECT_FLOAT_EQ(copy->orthographicSize, 2);
  EXPECT_FLOAT_EQ(copy->rect.width, 0.5f);
  EXPECT_FLOAT_EQ(copy->depth, 3);
  EXPECT_EQ(copy->cullingMask, 1 << 5);
  EXPECT_FLOAT_EQ(copy->fieldOfView(), 90);
  // The quarter-size rectangle alone would give 400 / 300, so 2 shows that the set aspect was
  // carried over too.
  EXPECT_FLOAT_EQ(copy->aspect(), 2);
  EXPECT_FLOAT_EQ(copy->nearClipPlane(), 1);
  EXPECT_FLOAT_EQ(copy->farClipPlane(), 9);
  EXPECT_EQ(other->GetTransform().position(), Vector3(1, 2, 3));
  copy->CopyFrom(*copy);  // onto itself: unchanged
  EXPECT_FLOAT_EQ(copy->farClipPlane(), 9);
}

}  // namespace
}  // namespace engine
