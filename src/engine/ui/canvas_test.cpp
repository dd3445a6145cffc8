/*
 * Checks canvas placement, sorting and scaling, largely through what a pointer hits, so that
 * layout, draw order and raycasting are exercised together. Expected numbers rest on an 800 x 600
 * screen with its centre at (400, 300). The pinhole camera has simple projections, so pixel
 * results can be worked out by hand.
 */
#include "engine/ui/canvas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/input.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/standalone_input_module.h"
#include "tests/support/ui_test_scene.h"

namespace {

using namespace engine;
using namespace engine::ui;
using testing_support::UiBuilder;

// A pinhole camera looking along its forward axis, 60 degrees high.
class PinholeCamera : public Component, public CanvasCamera {
 public:
  // Focal length in pixels: half the screen height over the tangent of half the view angle, about
  // 519.6 for a height of 600.
  float Focal() const { return Screen::height() / 2.0f / std::tan(glm::radians(30.0f)); }
  Vector3 WorldToScreenPoint(const Vector3& world) const override {
    // The inverse rotation brings the offset into camera space, where z is the depth; the division
    // below needs it to be non-zero.
    Vector3 l = glm::inverse(GetTransform().rotation()) * (world - GetTransform().position());
    return {Screen::width() / 2.0f + l.x * Focal() / l.z,
            Screen::height() / 2.0f + l.y * Focal() / l.z, l.z};
  }
  Vector3 ScreenToWorldPoint(const Vector3& s) const override {
    // Undoes the projection above: pixel offset from the centre, times depth, over focal length.
    Vector3 l{(s.x - Screen::width() / 2.0f) * s.z / Focal(),
              (s.y - Screen::height() / 2.0f) * s.z / Focal(), s.z};
    return GetTransform().position() + GetTransform().rotation() * l;
  }
  void ScreenPointToRay(const Vector2& s, Vector3& origin, Vector3& direction) const override {
    origin = GetTransform().position();
    direction = glm::normalize(ScreenToWorldPoint({s.x, s.y, 1}) - origin);
  }
};

class CanvasTest : public testing_support::UiTest {};

void ExpectNear(const Vector2& a, const Vector2& b) {
  EXPECT_NEAR(a.x, b.x, 1e-2f);
  EXPECT_NEAR(a.y, b.y, 1e-2f);
}

TEST_F(CanvasTest, ScreenSpaceCameraCanvasFillsTheViewAtItsPlaneDistance) {
  auto* camera = SceneObject::Create("Camera")->AddComponent<PinholeCamera>();
  camera->GetTransform().SetPosition({5, 0, -3});
  Canvas& canvas = UiBuilder::Canvas();
  canvas.renderMode = RenderMode::ScreenSpaceCamera;
  canvas.worldCamera = camera;
  canvas.planeDistance = 10;
  // Applies the mode, camera and distance set since the canvas was created. The camera at z -3
  // plus a distance of 10 puts the plane at 7.
  canvas.UpdateRootRect();
  EXPECT_NEAR(canvas.GetTransform().position().z, 7, 1e-4f);
  RectTransform& r = UiBuilder::Rect("r", canvas.Owner(), {0, 0}, {100, 100});
  Rect screen = RectTransformUtility::ScreenRect(r, canvas.eventCamera());
  // One canvas unit covers one pixel at scale 1, so the centred 100 x 100 rectangle reaches 50
  // pixels each way from (400, 300).
  ExpectNear(screen.min(), {350, 250});
  ExpectNear(screen.max(), {450, 350});
  UiBuilder::Image("hit", r.Owner());
  auto hits = EventSystem::RaycastAll(Vector2(440, 340));
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject->Name(), "hit");
  EXPECT_EQ(hits[0].camera.Get(), camera);
  EXPECT_TRUE(EventSystem::RaycastAll(Vector2(460, 300)).empty());
}

TEST_F(CanvasTest, WorldSpaceCanvasIsHitThroughItsCamera) {
  auto* camera = SceneObject::Create("Camera")->AddComponent<PinholeCamera>();
  Canvas& canvas = UiBuilder::Canvas();
  canvas.renderMode = RenderMode::WorldSpace;
  canvas.worldCamera = camera;
  RectTransform& root = canvas.rectTransform();
  root.SetSizeDelta({2, 2});
  canvas.GetTransform().SetPosition({0, 0, 5});
  UiBuilder::Image("panel", canvas.Owner(), {0, 0}, {2, 2});
  // The 2 x 2 panel 5 units away spans 2 * Focal / 5 pixels.
  float half = camera->Focal() / 5;
  // Half the panel is 1 unit, about 103.9 pixels at depth 5; the edge is probed one pixel to
  // either side.
  EXPECT_EQ(EventSystem::RaycastAll(Vector2(400 + half - 1, 300)).size(), 1u);
  EXPECT_TRUE(EventSystem::RaycastAll(Vector2(400 + half + 1, 300)).empty());
  Vector2 local;
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(
      root, {400 + half / 2, 300}, canvas.eventCamera(), local));
  ExpectNear(local, {0.5f, 0});
}

TEST_F(CanvasTest, ScalerMatchesTheReferenceResolution) {
  Canvas& canvas = UiBuilder::Canvas();
  auto* scaler = canvas.Owner().AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {400, 600};
  scaler->matchWidthOrHeight = 0;
  Frames(1);
  EXPECT_FLOAT_EQ(canvas.scaleFactor, 2);
  scaler->matchWidthOrHeight = 1;
  Frames(1);
  EXPECT_FLOAT_EQ(canvas.scaleFactor, 1);
  scaler->matchWidthOrHeight = 0.5f;
  Frames(1);
  // Width asks for log2(2) = 1 and height for log2(1) = 0. Their midpoint gives 2^0.5, where a
  // linear blend of 2 and 1 would give 1.5.
  EXPECT_FLOAT_EQ(canvas.scaleFactor, std::sqrt(2.0f));
  EXPECT_NEAR(canvas.rectTransform().rect().width, 800 / std::sqrt(2.0f), 1e-3f);
}

TEST_F(CanvasTest, NestedCanvasSortsByItsOwnOrderOnlyWhenOverriding) {
  Canvas& a = UiBuilder::Canvas("A", 1);
  Canvas& b = UiBuilder::Canvas("B", 2);
  auto* nested = SceneObject::CreateChild("Nested", a.Owner())->AddComponent<Canvas>();
  // Its own order is still 0; the 1 comes from root A, which puts it behind B's 2.
  EXPECT_EQ(nested->renderOrder(), 1);
  EXPECT_EQ(nested->rootCanvas(), &a);
  UiBuilder::Image("InNested", nested->Owner());
  UiBuilder::Image("InB", b.Owner());
  EXPECT_EQ(EventSystem::RaycastAll(Vector2(400, 300)).front().gameObject->Name(), "InB");
  nested->overrideSorting = true;
  nested->sortingOrder = 3;
  EXPECT_EQ(EventSystem::RaycastAll(Vector2(400, 300)).front().gameObject->Name(), "InNested");
  nested->SetEnabled(false);
  // Disabling the nearest canvas takes its graphics out of the draw list, leaving only InB.
  EXPECT_EQ(EventSystem::RaycastAll(Vector2(400, 300)).size(), 1u);
}

TEST_F(CanvasTest, TouchesArePointersOfTheirOwn) {
  SceneObject* o = SceneObject::Create("EventSystem");
  o->AddComponent<EventSystem>();
  o->AddComponent<StandaloneInputModule>();
  Canvas& canvas = UiBuilder::Canvas();
  Button& left = UiBuilder::Button("Left", canvas.Owner(), "L", {-200, 0});
  Button& right = UiBuilder::Button("Right", canvas.Owner(), "R", {200, 0});
  int l = 0, r = 0;
  left.onClick.Add([&] { ++l; });
  right.onClick.Add([&] { ++r; });
  Input::SetTouchSupported(true);
  // The buttons sit 200 pixels to either side of the centre, so each touch id presses its own
  // button.
  Input::SetTouches(
      {{0, {200, 300}, {0, 0}, TouchPhase::Began}, {1, {600, 300}, {0, 0}, TouchPhase::Began}});
  Frames(1);
  // Only touch 0 ends here, so only the left button may click while touch 1 still holds the right
  // one.
  Input::SetTouches({{0, {200, 300}, {0, 0}, TouchPhase::Ended},
                     {1, {600, 300}, {0, 0}, TouchPhase::Stationary}});
  Frames(1);
  EXPECT_EQ(l, 1);
  EXPECT_EQ(r, 0);
  Input::SetTouches({{1, {600, 300}, {0, 0}, TouchPhase::Ended}});
  Frames(1);
  EXPECT_EQ(r, 1);
}

}  // namespace
