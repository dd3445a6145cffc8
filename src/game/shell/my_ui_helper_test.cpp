/*
 * Drives the helper by stepping frames and reads the outcome from transforms, the canvas group and
 * the countdown state. The fixture builds a camera, a label carrying the helper and a separate
 * target; the tests set fields directly and let Frames run Update. The simulation hub is created
 * only inside the countdown test, which also covers the case without one.
 */
#include "game/shell/my_ui_helper.h"

#include <gtest/gtest.h>

#include "app/brisdal_sim.h"
#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_group.h"
#include "tests/support/engine_fixture.h"

namespace {

class MyUIHelperTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The expected label position depends on this size, whose centre is (400, 300).
    engine::Screen::SetSize(800, 600);
    eye = engine::SceneObject::Create("Eye");
    eye->SetTag("MainCamera");
    eye->AddComponent<engine::Camera>();
    label = engine::SceneObject::Create("Label");
    group = label->AddComponent<engine::ui::CanvasGroup>();
    helper = label->AddComponent<MyUIHelper>();
    target = engine::SceneObject::Create("Target");
  }
  engine::SceneObject *eye = nullptr, *label = nullptr, *target = nullptr;
  engine::ui::CanvasGroup* group = nullptr;
  MyUIHelper* helper = nullptr;
};

TEST_F(MyUIHelperTest, ABoundElementFollowsItsObjectAndHidesWhileItIsBehindTheCamera) {
  helper->bindUItoWorldObject = true;
  helper->objectToBindTo = target;
  helper->bindOffset = {10, 20, 0};
  // Straight ahead of the camera, so it projects to the screen centre; adding the offset (10, 20)
  // gives (410, 320).
  target->GetTransform().SetPosition({0, 0, 5});
  Frames(1);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  const engine::Vector3 at = label->GetTransform().position();
  EXPECT_NEAR(at.x, 410, 0.01) << "the screen point of the object plus the offset";
  EXPECT_NEAR(at.y, 320, 0.01);
  EXPECT_EQ(helper->cam.Get(), engine::Camera::main());

  target->GetTransform().SetPosition({0, 0, -5});
  Frames(1);
  EXPECT_FLOAT_EQ(group->alpha, 0);
}

TEST_F(MyUIHelperTest, FacingTheCameraWithoutXKeepsItsOwnXInTheTarget) {
  // From the label the camera lies along (4, 0, -5), which normalizes to an x of about 0.62, above
  // the 0.5 checked below.
  eye->GetTransform().SetPosition({4, 0, 0});
  label->GetTransform().SetPosition({0, 0, 5});
  helper->faceCamera = true;
  Frames(1);
  engine::Vector3 look = label->GetTransform().forward();
  EXPECT_GT(look.x, 0.5f) << "towards the camera";
  // The look target becomes (0, 0, 0), taking x from the label, so from (0, 0, 5) the direction is
  // (0, 0, -1).
  helper->faceCameraNotX = true;  // the second look wins
  Frames(1);
  look = label->GetTransform().forward();
  EXPECT_NEAR(look.x, 0, 1e-4);
  EXPECT_NEAR(look.z, -1, 1e-4);
}

TEST_F(MyUIHelperTest, TheCountdownRunsOnlyWhileTheSimulationRunsAndHoldsWhilePaused) {
  helper->PlayColorTweenForSeconds(1);
  EXPECT_FALSE(helper->CountdownRunning()) << "without a hub nothing starts";
  auto* hub = engine::SceneObject::Create("BrisdalSim")->AddComponent<Core::BrisdalSim>();
  Frames(1);
  helper->PlayColorTweenForSeconds(1);
  EXPECT_FALSE(helper->CountdownRunning()) << "nor while the simulation stands";
  hub->SetIsRunning(true);
  helper->PlayColorTweenForSeconds(0.5f);
  ASSERT_TRUE(helper->CountdownRunning());
  Frames(3, 0.1f);
  EXPECT_NEAR(helper->delayTime, 0.2f, 1e-4);
  helper->ColorTweenPause(true);
  Frames(3, 0.1f);
  EXPECT_NEAR(helper->delayTime, 0.2f, 1e-4);
  // Restarting replaces the 0.2 left with 0.3 but does not lift the pause, so the next line is
  // needed before time counts again.
  helper->PlayColorTweenForSeconds(0.3f);  // starts again from the new time
  helper->ColorTweenPause(false);
  Frames(2, 0.1f);
  EXPECT_TRUE(helper->CountdownRunning());
  // The third frame brings 0.3 down to about zero; the fourth covers a tiny remainder that float
  // rounding may leave.
  Frames(2, 0.1f);
  EXPECT_FALSE(helper->CountdownRunning());
  helper->RotateObject({0, 90, 0}, 1);
  EXPECT_TRUE(helper->isRotating);
}

}  // namespace
