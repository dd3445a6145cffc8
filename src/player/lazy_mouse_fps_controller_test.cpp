#include "player/lazy_mouse_fps_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/smoothing.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "player/virtual_cursor.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using engine::Input;
using engine::KeyCode;
using engine::Vector2;
using engine::Vector3;

constexpr float kDt = 0.02f;
const Vector2 kCentre{400, 300};

// A drawn cursor moved by axes (so the controller may place it) on an 800 x 600 screen, and a body
// at the origin facing +z with its camera 1.6 up. No character collider: the body moves freely.
class LazyMouseTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::SetSize(800, 600);
    auto* canvasObject = engine::SceneObject::Create("Canvas");
    canvasObject->AddComponent<engine::ui::Canvas>();
    auto* cursorObject = engine::SceneObject::CreateChild("VirtualCursor", *canvasObject);
    cursorObject->SetActive(false);
    cursorObject->AddComponent<engine::ui::CanvasGroup>();
    cursorImage =
        engine::SceneObject::CreateChild("Image", *cursorObject)->AddComponent<engine::ui::Image>();
    cursor = cursorObject->AddComponent<VirtualCursor>();
    cursor->mode = VirtualCursor::CursorDrawMode::UICursor;
    cursor->uiCursorInputSource = VirtualCursor::PointerDeltaSource::Axis;
    cursorObject->SetActive(true);

    body = engine::SceneObject::Create("Player");
    view = engine::SceneObject::CreateChild("Camera", *body);
    view->GetTransform().SetLocalPosition({0, 1.6f, 0});
    camera = view->AddComponent<engine::Camera>();
    AddParts();
    controller = body->AddComponent<LazyMouseFPSController>();
    Frames(1, kDt);
  }
  virtual void AddParts() {}

  void HoldFrames(KeyCode key, int frames) {
    Input::SetKey(key, true);
    Frames(frames, kDt);
    Input::SetKey(key, false);
  }
  float Yaw() const { return body->GetTransform().eulerAngles().y; }

  VirtualCursor* cursor = nullptr;
  engine::ui::Image* cursorImage = nullptr;
  engine::SceneObject* body = nullptr;
  engine::SceneObject* view = nullptr;
  engine::Camera* camera = nullptr;
  LazyMouseFPSController* controller = nullptr;
};

TEST_F(LazyMouseTest, StartsFrozenAndFreezeSwitchesAllThreeFlags) {
  EXPECT_TRUE(controller->IsFrozen());
  EXPECT_FALSE(controller->IsPhysicsInteractionEnabled());
  EXPECT_EQ(controller->ViewCamera(), camera);
  // Frozen, the keys do nothing.
  HoldFrames(KeyCode::W, 5);
  EXPECT_EQ(controller->Speed(), 0);

  VirtualCursor::SetPosition({700, 100});
  controller->Unfreeze();
  EXPECT_FALSE(controller->IsFrozen());
  EXPECT_TRUE(controller->IsMouseLookEnabled());
  EXPECT_TRUE(controller->IsMovementEnabled());
  EXPECT_TRUE(controller->IsPhysicsInteractionEnabled());
  EXPECT_EQ(VirtualCursor::Position(), kCentre);

  controller->Freeze();
  EXPECT_TRUE(controller->IsFrozen());
  EXPECT_FALSE(controller->IsPhysicsInteractionEnabled());
  // Only movement off is not frozen.
  controller->ReEnableMouseLook();
  EXPECT_FALSE(controller->IsFrozen());
}

TEST_F(LazyMouseTest, WalkingAcceleratesPerFrameAndBrakesPerSecond) {
  controller->Unfreeze();
  HoldFrames(KeyCode::W, 10);
  EXPECT_NEAR(controller->Speed(), 1.0f, 1e-4f);  // 0.1 per frame, whatever the frame time
  HoldFrames(KeyCode::UpArrow, 10);
  EXPECT_NEAR(controller->Speed(), 2.0f, 1e-4f);
  HoldFrames(KeyCode::W, 10);
  EXPECT_NEAR(controller->Speed(), 2.0f, 1e-4f);  // the top speed holds
  // Released: 5 units per second squared.
  Frames(10, kDt);
  EXPECT_NEAR(controller->Speed(), 1.0f, 1e-3f);
  Frames(20, kDt);
  EXPECT_EQ(controller->Speed(), 0);
  // Backwards to the negative top speed.
  HoldFrames(KeyCode::S, 30);
  EXPECT_NEAR(controller->Speed(), -2.0f, 1e-4f);
  // The body moved along its forward direction, and fell by the constant 9.81 per second.
  EXPECT_LT(body->GetTransform().position().y, -1.0f);
  EXPECT_NEAR(body->GetTransform().position().x, 0, 1e-4f);
}

struct MoveCase {
  KeyCode key;
  bool forward;
  bool backward;
};

TEST_F(LazyMouseTest, MovingForwardAndBackwardIgnoreStrafingAndFalling) {
  controller->Unfreeze();
  const MoveCase cases[] = {
      {KeyCode::W, true, false},
      {KeyCode::S, false, true},
      {KeyCode::A, false, false},
      {KeyCode::D, false, false},
  };
  for (const MoveCase& c : cases) {
    controller->SetSpeed(0);
    Input::SetKey(c.key, true);
    Frames(1, kDt);
    EXPECT_EQ(controller->IsMovingForward(), c.forward) << engine::KeyCodeName(c.key);
    EXPECT_EQ(controller->IsMovingBackward(), c.backward) << engine::KeyCodeName(c.key);
    Input::SetKey(c.key, false);
    controller->SetSpeed(0);
    Frames(1, kDt);
  }
  // Strafing to the left is 1 unit per second along the body's left.
  const Vector3 before = body->GetTransform().position();
  HoldFrames(KeyCode::A, 50);
  EXPECT_NEAR(body->GetTransform().position().x - before.x, -1.0f, 1e-3f);
  EXPECT_NEAR(controller->DeltaPosition().x, -kDt, 1e-5f);
}

TEST_F(LazyMouseTest, ViewTurnsTowardsTheCursorOnlyOutsideTheDeadZone) {
  controller->Unfreeze();
  // 0.005 of the half screen off the centre: inside the dead zone, nothing turns or moves.
  VirtualCursor::SetNormalizedPosition({0.005f, 0});
  const Vector2 still = VirtualCursor::Position();
  Frames(10, kDt);
  EXPECT_NEAR(Yaw(), 0, 1e-4f);
  EXPECT_EQ(VirtualCursor::Position(), still);

  // To the right and up: the body turns right, the camera pitches up, the cursor drifts back.
  VirtualCursor::SetNormalizedPosition({0.6f, 0.5f});
  Frames(10, kDt);
  const float yaw = engine::DeltaAngle(0, Yaw());
  EXPECT_GT(yaw, 1.0f);
  EXPECT_LT(engine::DeltaAngle(0, view->GetTransform().localEulerAngles().x), -0.5f);
  EXPECT_LT(VirtualCursor::NormalizedPosition().x, 0.6f);
  EXPECT_LT(VirtualCursor::NormalizedPosition().y, 0.5f);
  EXPECT_GT(controller->MousePointerRayDirection().x, 0);

  // Holding the right button stops the turning.
  Input::SetMouseButton(1, true);
  const float held = Yaw();
  const Vector2 heldAt = VirtualCursor::Position();
  Frames(5, kDt);
  EXPECT_NEAR(Yaw(), held, 1e-4f);
  EXPECT_EQ(VirtualCursor::Position(), heldAt);
  Input::SetMouseButton(1, false);
}

struct PitchCase {
  float pitch;
  float clamped;
};

TEST_F(LazyMouseTest, PitchClampKeepsTheCameraWithinTheLimit) {
  controller->Unfreeze();
  controller->isPitchClampingEnabled = true;
  const PitchCase cases[] = {
      {60, 40}, {30, 30}, {-60, -40}, {-20, -20}, {0, 0}, {300, -40}, {350, -10},
  };
  for (const PitchCase& c : cases) {
    view->GetTransform().SetLocalEulerAngles({c.pitch, 0, 0});
    Frames(1, kDt);
    EXPECT_NEAR(engine::DeltaAngle(0, view->GetTransform().localEulerAngles().x), c.clamped, 0.05f)
        << c.pitch;
  }
}

TEST_F(LazyMouseTest, PointAtPlacesTheCursorOnlyOnSeenTargets) {
  // The body has fallen a little since it was placed (there is no floor here): aim from the eye.
  const Vector3 eye = view->GetTransform().position();
  auto* target = engine::SceneObject::Create("target");
  target->GetTransform().SetPosition(eye + Vector3(0, 0, 5));
  controller->PointAt(target->GetTransform());
  EXPECT_NEAR(VirtualCursor::Position().x, kCentre.x, 0.01f);
  EXPECT_NEAR(VirtualCursor::Position().y, kCentre.y, 0.01f);

  testsupport::LogCapture log;
  target->GetTransform().SetPosition(eye + Vector3(0, 0, -5));  // behind the camera
  controller->PointAt(target->GetTransform());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Target it not seen by current camera!"), 1);
  EXPECT_NEAR(VirtualCursor::Position().x, kCentre.x, 0.01f);

  // LookAtInstant turns the body and the camera at once and puts the cursor on the target.
  target->GetTransform().SetPosition(eye + Vector3(5, 0, 0));
  controller->LookAtInstant(target->GetTransform());
  EXPECT_NEAR(engine::DeltaAngle(0, Yaw()), 90, 0.01f);
  EXPECT_NEAR(VirtualCursor::Position().x, kCentre.x, 0.01f);
}

TEST_F(LazyMouseTest, SetPositionStopsAndPlacesTheBody) {
  controller->Unfreeze();
  HoldFrames(KeyCode::W, 5);
  auto* spot = engine::SceneObject::Create("spot");
  spot->GetTransform().SetPosition({3, 0, 4});
  spot->GetTransform().SetEulerAngles({0, 45, 0});
  controller->SetPosition(spot->GetTransform());
  EXPECT_EQ(controller->Speed(), 0);
  EXPECT_EQ(body->GetTransform().position(), Vector3(3, 0, 4));
  EXPECT_NEAR(Yaw(), 45, 0.01f);
}

TEST_F(LazyMouseTest, CursorFadesTowardsTheScreenEdges) {
  controller->Unfreeze();
  controller->fadeCursorToScreenEdges = true;
  controller->smoothTime = 1000;  // keep the cursor where it is put
  const std::pair<float, float> cases[] = {{0.05f, 1.f}, {0.55f, 0.5f}, {1.f, 0.f}};
  for (const auto& [distance, alpha] : cases) {
    VirtualCursor::SetNormalizedPosition({distance, 0});
    Frames(1, kDt);
    EXPECT_NEAR(cursorImage->color().a, alpha, 0.01f) << distance;
  }
}

TEST_F(LazyMouseTest, SensitivityIsTheCursorsAndEnabledIsTheComponentsSwitch) {
  IPlayerController& contract = *controller;
  contract.SetAxisSensitivity(2.5f);
  EXPECT_EQ(VirtualCursor::Sensitivity(), 2.5f);
  EXPECT_EQ(contract.AxisSensitivity(), 2.5f);
  contract.SetEnabled(false);
  EXPECT_FALSE(controller->enabled());
  EXPECT_FALSE(contract.Enabled());
}

// A platform (a box on layer 8, top at y = 0) under the body, which now stands on it as a capsule,
// with the tracker on the body.
class LazyMousePlatformTest : public LazyMouseTest {
 protected:
  void AddParts() override {
    platform = engine::SceneObject::Create("Deck");
    platform->SetLayer(8);
    platform->GetTransform().SetPosition({0, -0.5f, 0});
    platform->AddComponent<engine::BoxCollider>()->SetSize({20, 1, 20});
    tracker = engine::SceneObject::CreateChild("Tracker", *body);
    body->GetTransform().SetPosition({0, 1.02f, 0});
    auto* capsule = body->AddComponent<engine::CharacterController>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(2);
  }
  void SetUp() override {
    LazyMouseTest::SetUp();
    controller->platformTracker = tracker;
    controller->platformLayer = 1 << 8;
  }

  engine::SceneObject* platform = nullptr;
  engine::SceneObject* tracker = nullptr;
};

TEST_F(LazyMousePlatformTest, BodyRidesAndTurnsWithAMovingPlatform) {
  controller->Unfreeze();
  Frames(1, kDt);
  ASSERT_EQ(controller->CurrentGround(), platform);
  EXPECT_EQ(tracker->Parent(), platform);
  const Vector3 start = body->GetTransform().position();
  // The deck slides 0.01 along x and turns 0.5 degrees each frame while the learner walks.
  Input::SetKey(KeyCode::W, true);
  for (int i = 0; i < 20; ++i) {
    engine::Transform& deck = platform->GetTransform();
    deck.SetPosition(deck.position() + Vector3(0.01f, 0, 0));
    deck.SetEulerAngles(deck.eulerAngles() + Vector3(0, 0.5f, 0));
    Frames(1, kDt);
  }
  Input::SetKey(KeyCode::W, false);
  EXPECT_NEAR(engine::DeltaAngle(0, Yaw()), 10, 0.05f);
  // The deck carried the body 0.2 along x besides its own walk forwards.
  EXPECT_GT(body->GetTransform().position().x - start.x, 0.2f);
  EXPECT_GT(body->GetTransform().position().z - start.z, 0.1f);
  EXPECT_TRUE(controller->IsMovingForward());

  // Off the deck the tracker goes back under the body.
  platform->SetActive(false);
  Frames(1, kDt);
  EXPECT_EQ(tracker->Parent(), body);
  EXPECT_EQ(controller->CurrentGround(), nullptr);
}

}  // namespace
}  // namespace Core
