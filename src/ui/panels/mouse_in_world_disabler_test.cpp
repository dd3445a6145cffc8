/*
 * Builds small camera hierarchies and checks which collider ends up in the two static slots and
 * how Block and UnBlock switch it. Registration happens in Start, so the tests advance frames
 * before they look at the slots. The slots are shared by the whole process, so a test may begin
 * with references left by an earlier one.
 */
#include "ui/panels/mouse_in_world_disabler.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "tests/support/engine_fixture.h"

namespace Core::Gui::PanelSupervision {
namespace {

class MouseInWorldDisablerTest : public testsupport::EngineTest {
 protected:
  // A disabler with its box collider below a camera object of that name.
  static engine::BoxCollider* Place(const std::string& cameraName) {
    engine::SceneObject* camera = engine::SceneObject::Create(cameraName);
    engine::SceneObject* blocker = engine::SceneObject::CreateChild("Blocker", *camera);
    auto* collider = blocker->AddComponent<engine::BoxCollider>();
    blocker->AddComponent<MouseInWorldDisabler>();
    return collider;
  }
};

TEST_F(MouseInWorldDisablerTest, BlockAndUnblockSwitchBothRegisteredColliders) {
  MouseInWorldDisabler::Block();  // nothing registered yet (or only what went with its scene)
  engine::BoxCollider* main = Place("PlayerCamera");
  engine::BoxCollider* custom = Place(MouseInWorldDisabler::kCustomCameraName);
  // Start registers the colliders and asks for the destruction of the custom camera's disabler;
  // the frames let both take effect before the checks.
  Frames(2);
  EXPECT_EQ(MouseInWorldDisabler::MainCamCollider(), main);
  EXPECT_EQ(MouseInWorldDisabler::CustomCamCollider(), custom);
  EXPECT_FALSE(main->enabled());
  EXPECT_FALSE(custom->enabled());
  EXPECT_EQ(custom->Owner().GetComponent<MouseInWorldDisabler>(), nullptr)
      << "the cinematic camera's disabler is gone after its first frame";
  MouseInWorldDisabler::Block();
  EXPECT_TRUE(main->enabled());
  EXPECT_TRUE(custom->enabled()) << "its collider stays registered";
  MouseInWorldDisabler::UnBlock();
  EXPECT_FALSE(main->enabled());
  EXPECT_FALSE(custom->enabled());
}

TEST_F(MouseInWorldDisablerTest, ALaterDisablerReplacesTheCollierAndADestroyedOneCountsAsNone) {
  Place("PlayerCamera");
  Frames(1);
  engine::BoxCollider* later = Place("PlayerCamera");
  Frames(1);
  // Both disablers write the same main slot, and the one whose Start ran last wins.
  EXPECT_EQ(MouseInWorldDisabler::MainCamCollider(), later);
  // Destroying the owner takes the collider with it, so the slot's reference reads as null.
  engine::Destroy(&later->Owner());
  Frames(1);
  EXPECT_EQ(MouseInWorldDisabler::MainCamCollider(), nullptr);
  MouseInWorldDisabler::Block();  // skips what is gone

  engine::SceneObject* loose = engine::SceneObject::Create("Loose");
  loose->AddComponent<engine::BoxCollider>();
  loose->AddComponent<MouseInWorldDisabler>();
  Frames(1);
  // Without a parent, Start returns before it touches a slot.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "must be placed below a camera"), 1);
}

}  // namespace
}  // namespace Core::Gui::PanelSupervision
