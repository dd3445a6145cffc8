/*
 * Checks where a bound label lands on screen when its target is in view, off to the side or behind
 * the camera. Each test gets a new scene from the fixture, moves the crate and calls Placed(),
 * which runs Bind() by hand and returns the label's position. The slide results are read from the
 * binding's own fields, so Placed() has to run before they are checked.
 */
#include "ui/widgets/bind_ui_element_to_world_object.h"

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "tests/support/ui_test_scene.h"

namespace Core::Gui {
namespace {

using testing_support::UiBuilder;

// A 90-degree camera at the origin looking along +z over an 800 x 600 screen, and a 40 x 20 label
// on an overlay canvas bound to a world object.
class BindUIElementToWorldObjectTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::SceneObject* cameraObject = engine::SceneObject::Create("Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<engine::Camera>()->SetFieldOfView(90);
    target = engine::SceneObject::Create("Crate");
    engine::ui::RectTransform& label =
        UiBuilder::Rect("Label", UiBuilder::Canvas().Owner(), {0, 0}, {40, 20});
    binding = label.Owner().AddComponent<BindUIElementToWorldObject>();
    binding->SetTarget(target);
  }
  engine::Vector3 Placed() {
    binding->Bind();
    return binding->Owner().GetTransform().position();
  }
  engine::SceneObject* target = nullptr;
  BindUIElementToWorldObject* binding = nullptr;
};

TEST_F(BindUIElementToWorldObjectTest, ATargetInViewIsCoveredAtItsScreenPointPlusTheOffset) {
  target->GetTransform().SetPosition({0, 0, 5});
  // The z of 99 is dropped: the offset is kept as a shift in the screen plane with z = 0.
  binding->SetUiOffset({10, -5, 99});
  EXPECT_EQ(binding->UiOffset(), engine::Vector3(10, -5, 0));
  const engine::Vector3 p = Placed();
  // A crate on the view axis projects to the screen centre (400, 300), and the offset moves that
  // to (410, 295).
  EXPECT_NEAR(p.x, 410, 1e-3);
  EXPECT_NEAR(p.y, 295, 1e-3);
  EXPECT_EQ(binding->TargetParentCanvas(), nullptr);
}

TEST_F(BindUIElementToWorldObjectTest, ATargetOutToTheLeftPinsTheElementToTheLeftEdge) {
  // At depth z the view reaches (4/3) z to each side, so x = -8 is outside at z = 1 and first fits
  // at z = 6.
  target->GetTransform().SetPosition({-8, 1, 1});
  const engine::Vector3 p = Placed();
  EXPECT_NEAR(p.x, 0, 1e-2);
  // The slide along the view direction meets the left plane at z = 6.
  EXPECT_NEAR(binding->frustrumDrivenWorldPos.z, 6, 1e-3);
  EXPECT_NEAR(p.y, 300 + 300.0f / 6, 1e-2);
}

TEST_F(BindUIElementToWorldObjectTest, ATargetBehindTheCameraTakesTheLongerSlide) {
  target->GetTransform().SetPosition({3, 1, -2});
  Placed();
  // Right plane: x = (4/3) z is reached after 4.25; up plane: y = z after 3.
  EXPECT_NEAR(binding->leftRightRaycastFrustrumPosition.z, 2.25f, 1e-3);
  EXPECT_NEAR(binding->topBotRaycastFrustrumPosition.z, 1, 1e-3);
  // At z = 1, where the up plane is met, the half width is 4/3 and x = 3 is still outside; only
  // the longer slide satisfies both planes.
  EXPECT_EQ(binding->frustrumDrivenWorldPos, binding->leftRightRaycastFrustrumPosition);
}

TEST_F(BindUIElementToWorldObjectTest, NotObscuringMovesTheElementByItsSizeAlongTheDiagonal) {
  target->GetTransform().SetPosition({0, 0, 5});
  binding->SetDontObscureObject(true);
  const engine::Vector3 p = Placed();
  EXPECT_EQ(binding->offsetDirection, engine::Vector2(1, 1));
  // Each axis gets the diagonal's share, 50 * 0.7071 = 35.36, built from the label's width of 40
  // and not its height of 20.
  const float shift = (40 + 10) * 0.70710678f;
  EXPECT_NEAR(p.x, 400 + shift, 1e-2);
  EXPECT_NEAR(p.y, 300 + shift, 1e-2);
}

TEST_F(BindUIElementToWorldObjectTest, WithoutCameraOrTargetNothingMoves) {
  binding->SetTarget(nullptr);
  // A start away from the origin tells an untouched element from one reset to zero.
  binding->Owner().GetTransform().SetPosition({1, 2, 0});
  EXPECT_EQ(Placed(), engine::Vector3(1, 2, 0));
}

}  // namespace
}  // namespace Core::Gui
