/*
 * Checks the press event from mouse input to listener: a click on the box raises it once, and a
 * click beside it does not.
 */
#include "game/shell/collider_events_exposer.h"

#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "tests/support/engine_fixture.h"

namespace {

class ColliderEventsExposerTest : public testsupport::EngineTest {};

TEST_F(ColliderEventsExposerTest, TheButtonGoingDownOverTheColliderRaisesTheEventOnce) {
  engine::Screen::SetSize(800, 600);
  engine::SceneObject* eye = engine::SceneObject::Create("Eye");
  eye->SetTag("MainCamera");
  eye->AddComponent<engine::Camera>();
  engine::SceneObject* hatch = engine::SceneObject::Create("Hatch");
  // Straight ahead of the camera, so the box covers the middle of the 800 by 600 screen, which is
  // (400, 300).
  hatch->GetTransform().SetPosition({0, 0, 3});
  hatch->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
  auto* exposer = hatch->AddComponent<ColliderEventsExposer>();
  int raised = 0;
  exposer->OnMouseDownHappened().AddListener([&raised] { ++raised; });
  // The hatch must be known as a press target before any click.
  EXPECT_EQ(engine::ColliderPresses::Armed(), std::vector<engine::SceneObject*>{hatch});
  engine::Input::SetMousePosition({400, 300});
  engine::Input::ClickMouseButton(0);
  // Extra frames would reveal an event raised again after the press.
  Frames(3);
  EXPECT_EQ(raised, 1);
  engine::Input::SetMousePosition({10, 10});  // beside it
  engine::Input::ClickMouseButton(0);
  Frames(3);
  EXPECT_EQ(raised, 1);
}

}  // namespace
