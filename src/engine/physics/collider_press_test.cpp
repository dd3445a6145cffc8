/*
 * Checks press delivery and the list of armed objects on a small scene: three unit boxes in front
 * of a main camera, each with a probe that counts the presses it hears. Clicks go in through the
 * input layer and need frames to pass before a count changes, while PressAt, ObjectAt and Armed
 * are called directly and answer at once.
 */
#include "engine/physics/collider_press.h"

#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/press_probe.h"

namespace engine {
namespace {

using PressCounter = testsupport::PressProbe;

class ColliderPressTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetSize(800, 600);
    SceneObject* eye = SceneObject::Create("Eye");
    eye->SetTag("MainCamera");
    eye->AddComponent<Camera>();
    // Straight ahead of the camera: the near box hides the far one.
    near = Box("Near", {0, 0, 4});
    far = Box("Far", {0, 0, 8});
    // Three units off the camera's axis: the box spans x from 2.5 to 3.5, so the ray through the
    // centre misses it.
    side = Box("Side", {3, 0, 8});
  }
  static PressCounter* Box(const std::string& name, Vector3 at) {
    SceneObject* o = SceneObject::Create(name);
    o->GetTransform().SetPosition(at);
    o->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    return o->AddComponent<PressCounter>();
  }
  // Half of the 800 by 600 set in SetUp; another screen size there needs another point here.
  static Vector2 Centre() { return Vector2(400, 300); }
  // A click at the screen point, seen by the next frame's input.
  static void ClickAt(const Vector2& point) {
    Input::SetMousePosition(point);
    Input::ClickMouseButton(0);
    Frames(2);
  }
  PressCounter *near = nullptr, *far = nullptr, *side = nullptr;
};

TEST_F(ColliderPressTest, AButtonGoingDownReachesTheEnabledHandlersOfTheFirstColliderOnly) {
  PressCounter* second = near->Owner().AddComponent<PressCounter>();
  PressCounter* off = near->Owner().AddComponent<PressCounter>();
  off->SetEnabled(false);
  ClickAt(Centre());
  EXPECT_EQ(near->presses, 1);
  EXPECT_EQ(second->presses, 1) << "every handler on the object hears it";
  EXPECT_EQ(off->presses, 0) << "a disabled handler does not";
  EXPECT_EQ(far->presses, 0) << "the nearer collider takes the press";
  Frames(3);
  EXPECT_EQ(near->presses, 1) << "holding or releasing the button is no new press";

  near->Owner().SetActive(false);
  ClickAt(Centre());
  EXPECT_EQ(far->presses, 1) << "with the near one gone the ray reaches the far one";
  // Nothing under the pointer, and no camera: nobody hears anything, nothing fails.
  EXPECT_FALSE(ColliderPresses::PressAt(Vector2(10, 10)));
  // Far still lies under the centre, so only the lack of a main camera can make the next two calls
  // come back empty.
  Scenes::Find("Eye")->SetActive(false);
  EXPECT_EQ(ColliderPresses::ObjectAt(Centre()), nullptr);
  EXPECT_FALSE(ColliderPresses::PressAt(Centre()));
  EXPECT_EQ(far->presses, 1);
}

TEST_F(ColliderPressTest, ArmedListsTheObjectsAPressWouldReachNow) {
  auto names = [] {
    std::vector<std::string> out;
    for (SceneObject* o : ColliderPresses::Armed()) out.push_back(o->Name());
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"Near", "Far", "Side"}));
  near->Owner().AddComponent<BoxCollider>();  // a second collider does not list it twice
  // Far keeps its collider but is not armed, and Side is armed but loses its only collider. Each
  // fails one condition, which leaves Near alone.
  far->armed = false;
  side->Owner().GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(names(), (std::vector<std::string>{"Near"}));
  near->SetEnabled(false);
  EXPECT_TRUE(names().empty()) << "a disabled handler arms nothing";
  // An object with a collider and no handler is never listed.
  SceneObject::Create("Plain")->AddComponent<BoxCollider>();
  EXPECT_TRUE(names().empty());
}

}  // namespace
}  // namespace engine
