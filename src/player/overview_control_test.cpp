#include "player/overview_control.h"

#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/nav_floor.h"

namespace Core {
namespace {

using State = PlayerControl::SmoothMotion;
using engine::Input;
using engine::Vector2;
using engine::Vector3;

// A 20 x 20 floor (top at y = 0) seen from 10 m above by the main camera, and the learner with an
// agent on it. The centre of the 800 x 600 screen looks at the floor's middle.
class OverviewControlTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::SetSize(800, 600);
    floor = testsupport::AddWalkableFloor("floor", 20);
    floor->SetTag("Floor");
    ASSERT_TRUE(testsupport::BakeNavMesh());
    auto* overhead = engine::SceneObject::Create("Overhead");
    overhead->SetTag("MainCamera");
    overhead->GetTransform().SetPosition({2, 10, 3});
    overhead->GetTransform().SetEulerAngles({90, 0, 0});
    overhead->AddComponent<engine::Camera>();
    body = engine::SceneObject::Create("Player");
    body->GetTransform().SetPosition({-5, 0, -5});
    agent = body->AddComponent<engine::NavMeshAgent>();
    engine::SceneObject::CreateChild("Camera", *body)
        ->GetTransform()
        .SetLocalPosition({0, 1.6f, 0});
    control = body->AddComponent<OverviewControl>();
    control->enableNavMeshNavigation = true;
    control->SetShowDebugLogs(false);
    Input::SetMousePosition({400, 300});
    Frames(1);
  }
  // A left click released at the screen centre.
  void Click() {
    Input::SetMouseButton(0, true);
    Frames(1);
    Input::SetMouseButton(0, false);
    Frames(1);
  }
  engine::SceneObject* floor = nullptr;
  engine::SceneObject* body = nullptr;
  engine::NavMeshAgent* agent = nullptr;
  OverviewControl* control = nullptr;
};

TEST_F(OverviewControlTest, AReleasedClickOnTheFloorWalksThereOnlyWhenTheControlMayWalk) {
  struct Case {
    const char* what;
    State state;
    bool lockCamera;
    bool navigation;
    bool walks;
  };
  const Case cases[] = {
      {"standing", State::PLAYER_CONTROLLER, false, true, true},
      {"walking", State::NAV_MESH_CONTROLLER, false, true, true},
      {"camera locked", State::PLAYER_CONTROLLER, true, true, false},
      {"navigation off", State::PLAYER_CONTROLLER, false, false, false},
      {"looking at a target", State::LOOK_AT_TARGET, false, true, false},
      {"returning", State::RETURNING, false, true, false},
      {"frozen", State::FREEZE, false, true, false},
  };
  for (const Case& c : cases) {
    agent->Warp({-5, 0, -5});
    control->SetShouldHandleArrival(false);
    control->SetLockCameraState(c.lockCamera);
    control->enableNavMeshNavigation = c.navigation;
    control->SetState(c.state);
    // A click while the agent stands far from the clicked point: it must get that destination.
    Click();
    const bool walks = glm::distance(agent->destination(), Vector3(2, 0, 3)) < 0.1f;
    EXPECT_EQ(walks, c.walks) << c.what;
    EXPECT_EQ(control->ShouldHandleArrival(), c.walks) << c.what;
    if (c.walks) {
      EXPECT_EQ(control->State(), State::NAV_MESH_CONTROLLER) << c.what;
    }
    control->SetLockCameraState(false);
    agent->SetDestination({-5, 0, -5});
  }
}

TEST_F(OverviewControlTest, OnlyTheFloorAndNotLayerNineCount) {
  // A crate under the cursor is no floor.
  engine::SceneObject* crate = testsupport::AddNavBox("crate", {2, 0.5f, 3}, {1, 1, 1});
  Click();
  EXPECT_NE(control->State(), State::NAV_MESH_CONTROLLER);
  EXPECT_FALSE(control->ShouldHandleArrival());
  // On layer 9 the click sees through it to the floor.
  crate->SetLayer(9);
  Click();
  EXPECT_EQ(control->State(), State::NAV_MESH_CONTROLLER);
  EXPECT_NEAR(agent->destination().x, 2, 0.1f);
  EXPECT_NEAR(agent->destination().z, 3, 0.1f);
  // Pressing alone does not walk; the release does.
  agent->SetDestination({-5, 0, -5});
  control->SetState(State::PLAYER_CONTROLLER);
  Input::SetMouseButton(0, true);
  Frames(1);
  EXPECT_NE(control->State(), State::NAV_MESH_CONTROLLER);
  Input::SetMouseButton(0, false);
  Frames(1);
  EXPECT_EQ(control->State(), State::NAV_MESH_CONTROLLER);
}

}  // namespace
}  // namespace Core
