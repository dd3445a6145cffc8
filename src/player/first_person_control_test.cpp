/*
 * Drives the first-person control with simulated keys, mouse, swipes and time in a small physical
 * room, and checks where the body and camera end up. A base fixture builds the room and the
 * learner; one derived fixture adds a conversation partner, the other adds a navigation agent
 * through a hook that runs before the control is created. A test sets input, runs a number of
 * equal frames and then reads the pose, the control state or the log. Input is read when a frame
 * runs, so a key or button must change before the frame that is to notice it, while swipes and
 * camera moves are direct calls whose first effects can be checked at once.
 */
#include "player/first_person_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings.h"
#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/preferences.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/smoothing.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using State = PlayerControl::SmoothMotion;
using engine::Input;
using engine::KeyCode;
using engine::Vector2;
using engine::Vector3;

// Seconds per frame, so 20 frames make one simulated second. Most expected values and tolerances
// below are worked out from this step, and changing it shifts them.
constexpr float kDt = 0.05f;

// A room with a floor (top at y = 0) and a wall whose face is at x = 2.5; the learner stands at
// the origin facing +z, a capsule of radius 0.5 with its centre 1.02 up, the camera 0.7 above it.
// The pointer rests at the centre of an 800 x 600 screen.
class FirstPersonControlTest : public testsupport::EngineTest {
 protected:
  // The order matters. The camera and the parts from AddParts() exist before the control is added,
  // so it can find them when it wakes, and the boxes exist before AddParts() so that a navigation
  // mesh can be built from them.
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::SetSize(800, 600);
    floor = Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    floor->SetTag("Floor");
    wall = Box("wall", {3, 1.5f, 0}, {1, 3, 20});
    body = engine::SceneObject::Create("Player");
    body->GetTransform().SetPosition(kStart);
    collider = body->AddComponent<engine::CharacterController>();
    collider->SetRadius(0.5f);
    collider->SetHeight(2);
    camera = engine::SceneObject::CreateChild("Camera", *body);
    camera->GetTransform().SetLocalPosition({0, 0.7f, 0});
    AddParts();
    control = body->AddComponent<FirstPersonControl>();
    control->SetShowDebugLogs(false);
    Input::SetMousePosition(kCentre);
    Frames(20, kDt);  // the pointer's move to the centre dies away
  }
  // Components that must be on the body before the control wakes.
  virtual void AddParts() {}

  // The position is the centre of the box, so the floor at y = -0.5 with height 1 has its top at
  // 0, and the wall at x = 3 with width 1 has its near face at 2.5. The navigation source lets the
  // same box shape a mesh.
  engine::SceneObject* Box(const std::string& name, Vector3 at, Vector3 size) {
    engine::SceneObject* object = engine::SceneObject::Create(name);
    object->GetTransform().SetPosition(at);
    object->AddComponent<engine::BoxCollider>()->SetSize(size);
    object->AddComponent<engine::NavMeshSource>();
    return object;
  }
  // The added half rounds to the nearest frame, since 1 / 0.05f may fall just under 20 and would
  // otherwise be cut to 19. The extra frame after the release lets the control see the key up
  // before the caller checks anything.
  void Hold(KeyCode key, float seconds) {
    Input::SetKey(key, true);
    Frames(static_cast<int>(seconds / kDt + 0.5f), kDt);
    Input::SetKey(key, false);
    Frames(1, kDt);
  }
  // Writes the transform directly and runs no frame, so neither gravity nor collision has acted
  // when the caller goes on. Pitch and roll are cleared, but the control's own state and speeds
  // are left as they were.
  void Place(Vector3 at, float yaw) {
    body->GetTransform().SetPosition(at);
    body->GetTransform().SetEulerAngles({0, yaw, 0});
  }
  Vector3 Position() const { return body->GetTransform().position(); }
  float Yaw() const { return body->GetTransform().eulerAngles().y; }
  // Signed, so that looking up reads negative.
  float CameraPitch() const {
    // Euler angles may come back as 0 to 360, so a camera looking 15 degrees up can read 345; the
    // shortest difference from 0 turns that into -15.
    return engine::DeltaAngle(0, camera->GetTransform().localEulerAngles().x);
  }
  // Spreads the move over several frames and then waits a second for the smoothed axis to run out,
  // so that the sum of the turn can be compared with the pixels moved. The position is kept in the
  // fixture, so successive calls add up; setting the mouse directly does not update it.
  void MoveMouseBy(Vector2 pixels, int frames) {
    for (int i = 0; i < frames; ++i) {
      pointer += pixels;
      Input::SetMousePosition(pointer);
      Frames(1, kDt);
    }
    Frames(20, kDt);  // the smoothed axes give the rest
  }

  // The capsule is 2 high, so its centre rests 1 above the floor; this start is 0.02 clear of it.
  // Checks of the height after walking therefore expect about 1.0 and not 1.02.
  static constexpr Vector3 kStart{0, 1.02f, 0};
  static constexpr Vector2 kCentre{400, 300};
  Vector2 pointer = kCentre;
  engine::SceneObject* floor = nullptr;
  engine::SceneObject* wall = nullptr;
  engine::SceneObject* body = nullptr;
  engine::SceneObject* camera = nullptr;
  engine::CharacterController* collider = nullptr;
  FirstPersonControl* control = nullptr;
};

// The body's centre can get no nearer to the wall than its radius: 2.5 - 0.5 = 2.0. Ten seconds at
// 0.8 m/s would cover 8 m, so the key is held long after the wall is reached.
TEST_F(FirstPersonControlTest, AHeldWalkKeyWalksUntilTheWallAndThenSlidesAlongIt) {
  Place(kStart, 90);  // facing the wall
  Input::SetKey(KeyCode::W, true);
  float furthest = 0;
  for (int frame = 0; frame < 200; ++frame) {
    Frames(1, kDt);
    // Keeps the peak over the frames, so that a body which entered the wall for a moment and was
    // pushed out again still fails the check.
    furthest = std::max(furthest, Position().x);
  }
  EXPECT_GT(Position().x, 1.9f);
  EXPECT_LT(furthest, 2.0f + 1e-4f) << "never into the wall";
  EXPECT_NEAR(Position().y, 1.0f, 0.05f) << "gravity keeps the body on the floor";
  EXPECT_TRUE(control->IsMovingForward());
  // The velocity reported is the one asked for: it stays at walking speed although the wall holds
  // the body still.
  EXPECT_NEAR(glm::length(control->Velocity()), control->walkSpeed, 1e-4f);

  // At 45 degrees the part of the walk along the wall is 0.8 x 0.707, about 0.57 m/s. Five seconds
  // of that give some 2.8 m, clear of the 2 m asked for below.
  body->GetTransform().SetEulerAngles({0, 45, 0});  // along the wall and into it
  for (int frame = 0; frame < 100; ++frame) {
    Frames(1, kDt);
    furthest = std::max(furthest, Position().x);
  }
  Input::SetKey(KeyCode::W, false);
  Frames(1, kDt);
  EXPECT_LT(furthest, 2.0f + 1e-4f);
  EXPECT_GT(Position().z, 2.0f) << "slid along the wall";
  EXPECT_EQ(control->Velocity(), Vector3(0, 0, 0)) << "standing still";
  EXPECT_FALSE(control->IsMovingForward());
}

TEST_F(FirstPersonControlTest, KeysWalkStrafeOrTurnAsTheSettingsSay) {
  struct Case {
    const char* name;
    KeyCode key;
    bool strafeWithAD;
    bool strafeWithArrows;
    bool enableMovement;
    float dx;    // sideways, facing +z: right is +x
    float dz;    // forwards
    float turn;  // degrees, right is positive
  };
  // One second of each key at walking speed 0.8 m/s and 60 degrees per second.
  const Case cases[] = {
      {"W walks", KeyCode::W, false, false, true, 0, 0.8f, 0},
      {"up arrow walks", KeyCode::UpArrow, false, false, true, 0, 0.8f, 0},
      {"S backs off", KeyCode::S, false, false, true, 0, -0.8f, 0},
      {"A turns left", KeyCode::A, false, false, true, 0, 0, -60},
      {"D turns right", KeyCode::D, false, false, true, 0, 0, 60},
      {"A strafes", KeyCode::A, true, false, true, -0.8f, 0, 0},
      {"D strafes", KeyCode::D, true, false, true, 0.8f, 0, 0},
      {"left arrow turns", KeyCode::LeftArrow, true, false, true, 0, 0, -60},
      {"left arrow strafes", KeyCode::LeftArrow, false, true, true, -0.8f, 0, 0},
      {"right arrow strafes", KeyCode::RightArrow, false, true, true, 0.8f, 0, 0},
      {"no movement: W stays", KeyCode::W, false, false, false, 0, 0, 0},
      {"no movement: A stays", KeyCode::A, false, false, false, 0, 0, 0},
  };
  // Each case starts at (-5, -5), far enough from the wall for a metre of walking in either
  // direction. The settings are written before the idle frame, so the control has them when the
  // key goes down.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Place({-5, 1.0f, -5}, 0);
    control->strafeWithAD = c.strafeWithAD;
    control->strafeWithArrows = c.strafeWithArrows;
    control->enableMovement = c.enableMovement;
    Frames(1, kDt);
    Hold(c.key, 1.0f);
    EXPECT_NEAR(Position().x + 5, c.dx, 0.05f);
    EXPECT_NEAR(Position().z + 5, c.dz, 0.05f);
    // The tolerance leaves room for one frame more or less: a frame turns 60 x 0.05 = 3 degrees
    // and walks 0.8 x 0.05 = 0.04 m, just inside the 3.1 and 0.05 allowed.
    EXPECT_NEAR(engine::DeltaAngle(0, Yaw()), c.turn, 3.1f);
  }
}

// The turn goes in steps of 3 degrees a frame and ends once it has passed 360, so it overshoots by
// up to about a step. A left turn of 363 degrees reads as -3, which the later check centres on.
TEST_F(FirstPersonControlTest, ArrowTurningStopsAfterAFullTurnUntilTheKeyIsPressedAgain) {
  Input::SetKey(KeyCode::LeftArrow, true);
  Frames(130, kDt);  // 6.5 s would be 390 degrees
  const float stopped = Yaw();
  Frames(20, kDt);
  EXPECT_FLOAT_EQ(Yaw(), stopped) << "the turn ended by itself";
  EXPECT_NEAR(engine::DeltaAngle(0, stopped), -3.0f, 3.5f) << "a little over a full turn";
  Input::SetKey(KeyCode::LeftArrow, false);
  // A frame with the key up is needed here; without it the control would see one unbroken press
  // and the turn would stay ended.
  Frames(1, kDt);
  Input::SetKey(KeyCode::LeftArrow, true);
  Frames(10, kDt);
  // Ten frames could turn 30 degrees; the range around 27 also accepts a first frame or two that
  // do not turn yet.
  EXPECT_NEAR(engine::DeltaAngle(stopped, Yaw()), -27.0f, 3.5f) << "pressed again, it turns";
}

// The pointer goes between x = 400 and 500, well short of the edge zones, so the yaw measured here
// comes from mouse look and not from edge turning.
TEST_F(FirstPersonControlTest, TheMouseTurnsTheBodyWhileTheRightButtonIsHeld) {
  // The key must be spelled exactly like this, since it is the name under which the sensitivity is
  // looked up.
  engine::Preferences::SetFloat("sensetivity", 2.0f);
  control->enableMouseLook = true;
  MoveMouseBy({10, 0}, 5);  // 50 pixels: 5 on the axis
  EXPECT_FLOAT_EQ(Yaw(), 0.0f) << "without the button the mouse only points";
  Input::SetMouseButton(1, true);
  // One frame with the button down and the pointer still, so that the move that follows is made
  // wholly while looking.
  Frames(1, kDt);
  MoveMouseBy({10, 0}, 5);
  EXPECT_NEAR(engine::DeltaAngle(0, Yaw()), 10.0f, 0.05f) << "5 on the axis x sensitivity 2";
  EXPECT_FLOAT_EQ(CameraPitch(), 0.0f) << "no pitch without fpsControl";
  Input::SetMouseButton(1, false);
  control->alwaysMouseLook = true;
  MoveMouseBy({-10, 0}, 5);
  EXPECT_NEAR(engine::DeltaAngle(0, Yaw()), 0.0f, 0.05f) << "always looking: no button needed";
}

// The two limits differ, 40 up and 30 down, so mixing them up would show. Looking up is negative
// pitch, which makes the range -40 to 30.
TEST_F(FirstPersonControlTest, TheMousePitchesTheCameraUpToItsLimitsAndNoFurther) {
  control->alwaysMouseLook = true;
  control->fpsControl = true;
  control->maxLookAngleUp = 40;
  control->maxLookAngleDown = 30;
  MoveMouseBy({0, 30}, 5);  // 15 on the axis
  EXPECT_NEAR(CameraPitch(), -15.0f, 0.05f) << "the mouse moved up: the camera looks up";
  MoveMouseBy({0, 70}, 5);  // another 35: past the limit
  EXPECT_NEAR(CameraPitch(), -40.0f, 1e-3f);
  EXPECT_FLOAT_EQ(control->CamRotYAngle(), -40.0f);
  MoveMouseBy({0, 10}, 3);
  EXPECT_NEAR(CameraPitch(), -40.0f, 1e-3f) << "up at the limit stays there";
  // A thousand pixels down are 100 on the axis, far more than the 70 degrees between the limits.
  // The pointer leaves the screen on the way, which does not matter here as the pitch comes from
  // its movement.
  MoveMouseBy({0, -200}, 5);
  EXPECT_NEAR(CameraPitch(), 30.0f, 1e-3f) << "down to its own limit";
  MoveMouseBy({0, 40}, 1);
  // Shows that the stored angle is itself held to the limits. A plain running sum would stand at
  // -53 + 100 - 4 = 43 and still show 30, whereas the clamped one goes from 30 straight to 26.
  EXPECT_NEAR(CameraPitch(), 26.0f, 0.05f) << "and back up from there";
}

// The positions sit on both sides of each boundary, which itself does not turn: on a width of 800
// the right zone begins above 750, the left one ends below 50, and the height must be above 50.
TEST_F(FirstPersonControlTest, ThePointerAtAScreenEdgeTurnsTheBody) {
  struct Case {
    Vector2 at;
    int turn;  // sign
  };
  // Zones of 50 pixels on the left and right, not in the bottom 50 pixels.
  const Case cases[] = {
      {{795, 300}, 1}, {{751, 300}, 1}, {{750, 300}, 0}, {{5, 300}, -1},  {{49, 300}, -1},
      {{50, 300}, 0},  {{795, 50}, 0},  {{795, 51}, 1},  {{400, 300}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
    Input::SetMousePosition(kCentre);
    Frames(40, kDt);  // any turn slows to a stop
    // A turn still dying away from the previous case would be counted in this one, so the case is
    // given up if the speed is not exactly zero.
    ASSERT_EQ(control->EdgeTurnSpeed(), 0.0f);
    const float before = Yaw();
    Input::SetMousePosition(c.at);
    Frames(10, kDt);
    const float turned = engine::DeltaAngle(before, Yaw());
    if (c.turn == 0) {
      EXPECT_FLOAT_EQ(turned, 0.0f);
    } else {
      // Multiplying by the expected sign makes one check serve both directions. Half a second at
      // the top speed of 40 would turn 20 degrees; 5 allows for easing in.
      EXPECT_GT(turned * static_cast<float>(c.turn), 5.0f);
    }
  }
}

// The limit is reached after 180 / 40 = 4.5 seconds of turning. With about 1.2 seconds of slowing
// down that is 5.7, and the 132 frames run before the stop is checked last 6.6 seconds.
TEST_F(FirstPersonControlTest, AnEdgeTurnEasesInAndSlowsToAStopAtItsLimit) {
  Input::SetMousePosition({795, 300});
  Frames(2, kDt);
  EXPECT_GT(control->EdgeTurnSpeed(), 0.0f);
  EXPECT_LT(control->EdgeTurnSpeed(), control->rotateSpeed) << "eases in";
  Frames(10, kDt);
  EXPECT_FLOAT_EQ(control->EdgeTurnSpeed(), control->rotateSpeed);
  EXPECT_TRUE(control->IsRotating());
  // 180 degrees' worth of top speed (4.5 s), then it only slows down (about 1.2 s to a stop).
  Frames(120, kDt);
  EXPECT_FALSE(control->IsRotating());
  const float stopped = Yaw();
  Frames(20, kDt);
  EXPECT_FLOAT_EQ(Yaw(), stopped) << "stays stopped while the pointer stays at the edge";
  Input::SetMousePosition(kCentre);
  // The frames at the centre let the control see the pointer outside the zone; that, and not the
  // passing of time, is what permits a new turn.
  Frames(2, kDt);
  Input::SetMousePosition({795, 300});
  Frames(10, kDt);
  EXPECT_TRUE(control->IsRotating()) << "leaving the zone and coming back turns again";

  // Holding the right button, always looking, or the setting off: no edge turning.
  for (int variant = 0; variant < 3; ++variant) {
    Input::SetMousePosition(kCentre);
    Frames(40, kDt);
    // All three switches are written on each pass, so exactly one of them forbids the turn and the
    // one from the pass before is undone.
    Input::SetMouseButton(1, variant == 0);
    control->alwaysMouseLook = variant == 1;
    control->enableRotateOnScreenEdge = variant != 2;
    Input::SetMousePosition({795, 300});
    Frames(10, kDt);
    EXPECT_FALSE(control->IsRotating()) << "variant " << variant;
  }
}

TEST_F(FirstPersonControlTest, FootstepsPlayWhileTheKeysWalk) {
  auto* audio = body->AddComponent<engine::AudioSource>();
  control->footStepAudio = audio;
  // A pitch of 2 lies outside the 0.8 to 1.2 that a footstep is given, so it works as a marker: as
  // long as it is still there, no step has set the pitch.
  audio->SetPitch(2.0f);
  Hold(KeyCode::W, 0.5f);
  EXPECT_FLOAT_EQ(audio->pitch(), 2.0f) << "within the first delay";
  Hold(KeyCode::W, 0.5f);
  EXPECT_GE(audio->pitch(), 0.8f);
  EXPECT_LE(audio->pitch(), 1.2f);
}

// The cases lie on both sides of the 1 degree limit, and 359.5 to 0 checks that the difference is
// taken across the wrap: it is 0.5 degrees and not 359.5.
TEST_F(FirstPersonControlTest, IsAtRotationTargetKeepsItsInvertedTruthTable) {
  struct Case {
    float yaw;
    float destination;
    bool expected;  // true means still turning
  };
  const Case cases[] = {{0, 0.5f, false}, {0, 1.5f, true},      {359.5f, 0, false},
                        {10, 0, true},    {180, 179.2f, false}, {90, 270, true}};
  for (const Case& c : cases) {
    Place(kStart, c.yaw);
    control->SetDestinationEulerAngles({0, c.destination, 0});
    // No frame runs between placing the body and asking, so the answer depends on nothing but the
    // yaw and the destination just set.
    EXPECT_EQ(control->IsAtRotationTarget(), c.expected) << c.yaw << " to " << c.destination;
  }
}

// A conversation partner's head 4 m ahead.
class LookAtTest : public FirstPersonControlTest {
 protected:
  // The partner is a bare transform without a collider, so nothing solid stands in the way of the
  // glide.
  void SetUp() override {
    FirstPersonControlTest::SetUp();
    cook = engine::SceneObject::Create("cook");
    cook->GetTransform().SetPosition({0, 1.7f, 4});
  }
  engine::Transform& Cook() { return cook->GetTransform(); }
  engine::SceneObject* cook = nullptr;
};

TEST_F(LookAtTest, TheLearnerGlidesToTheTalkDistanceFacingThePartnerAndBack) {
  Settings::Instance().TalkZoomDistance = 1.5f;
  control->LookAtTargetObject(&Cook());
  EXPECT_EQ(control->State(), State::LOOK_AT_TARGET);
  Frames(1, kDt);
  EXPECT_LT(glm::distance(Position(), kStart), 0.5f) << "a glide, not a jump";
  Frames(80, kDt);
  // On the side it came from, the talk distance away.
  const Vector3 expected = Cook().position() + glm::normalize(kStart - Cook().position()) * 1.5f;
  // From (0, 1.02, 0) to (0, 1.7, 4) the distance is about 4.06, so the pose lies near (0, 1.45,
  // 2.52). The height changes too, as the talk distance is measured along the sloping line and not
  // along the floor.
  EXPECT_LT(glm::distance(Position(), expected), 0.02f);
  // A dot product above 0.999 means facing within about 2.6 degrees.
  EXPECT_GT(
      glm::dot(body->GetTransform().forward(), glm::normalize(Cook().position() - Position())),
      0.999f);
  EXPECT_EQ(control->State(), State::LOOK_AT_TARGET) << "stays until sent back";

  control->MoveToPlayer();
  EXPECT_EQ(control->State(), State::RETURNING);
  Frames(1, kDt);
  EXPECT_GT(glm::distance(Position(), kStart), 0.5f) << "a glide back";
  Frames(40, kDt);
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER);
  // The tolerance is far tighter than the 0.02 on the way out: after a return the learner must
  // stand at the very pose that was left, or repeated conversations would make the body creep
  // away.
  EXPECT_LT(glm::distance(Position(), kStart), 1e-4f);
  EXPECT_LT(engine::Angle(body->GetTransform().rotation(), engine::Quaternion(1, 0, 0, 0)), 0.01f);
  EXPECT_FALSE(control->HasCustomCamera());
}

TEST_F(LookAtTest, AHeldLeftButtonKeepsAFinishedReturnUntilTheTimeLimitJumpsBack) {
  control->LookAtTargetObject(&Cook());
  Frames(40, kDt);
  Input::SetMouseButton(0, true);
  control->MoveToPlayer();
  // The glide alone takes under two seconds, as the test above shows, so at 2.5 seconds the state
  // is held by the button and not by the distance. The twelve frames that follow bring the time to
  // 3.1, past the limit.
  Frames(50, kDt);  // 2.5 s: back, but the button holds the give-back
  EXPECT_EQ(control->State(), State::RETURNING);
  EXPECT_TRUE(control->ReturnToPlayerControlNextTick());
  Frames(12, kDt);  // past 3 s
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER);
  EXPECT_LT(glm::distance(Position(), kStart), 1e-4f);
  Input::SetMouseButton(0, false);
}

// Fifty-nine frames are 2.95 seconds, just under the limit, and two more make 3.05. The pair of
// checks thus pins the limit from both sides.
TEST_F(LookAtTest, AReturnStuckOnTheWayJumpsBackAfterThreeSeconds) {
  control->LookAtTargetObject(&Cook());
  Frames(40, kDt);
  control->MoveToPlayer();
  // Something holds the body where it is, so the glide never arrives.
  for (int frame = 0; frame < 59; ++frame) {
    Frames(1, kDt);
    // Written after the frame, so it undoes whatever the glide has just moved and keeps the body
    // about 2 m from its goal.
    body->GetTransform().SetPosition({0, 1.5f, 2});
  }
  EXPECT_EQ(control->State(), State::RETURNING);
  Frames(2, kDt);
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER);
  EXPECT_LT(glm::distance(Position(), kStart), 1e-4f);
}

TEST_F(LookAtTest, AReturnToTheZeroPositionSkipsTheGlide) {
  // The pose is taken for the return before a frame can run, so the position is still exactly
  // zero; a small shift by gravity or the floor would make it an ordinary return position.
  Place({0, 0, 0}, 0);
  control->SetCustomCameraPosition({1, 1, 1}, engine::Quaternion(1, 0, 0, 0));
  EXPECT_TRUE(control->HasCustomCamera());
  Frames(20, kDt);
  // Without this the jump would prove nothing, since a body that had not left would also be found
  // at zero.
  ASSERT_GT(glm::length(Position()), 0.5f);
  control->MoveToPlayer();
  Frames(1, kDt);
  EXPECT_EQ(Position(), Vector3(0, 0, 0)) << "jumped at once";

  // Any other return position glides.
  Place({0.5f, 1.02f, 0}, 0);
  control->SetCustomCameraPosition({1, 1.5f, 1}, engine::Quaternion(1, 0, 0, 0));
  Frames(20, kDt);
  control->MoveToPlayer();
  Frames(1, kDt);
  EXPECT_GT(glm::distance(Position(), Vector3(0.5f, 1.02f, 0)), 0.1f);
}

TEST_F(LookAtTest, ANewPlayerPositionIsWhereTheReturnGoes) {
  control->LookAtTargetObject(&Cook());
  Frames(40, kDt);
  engine::SceneObject* door = engine::SceneObject::Create("door");
  door->GetTransform().SetPosition({-2, 1.02f, 1});
  door->GetTransform().SetEulerAngles({0, 180, 0});
  // This call both replaces the return pose and starts the return, so no MoveToPlayer() is needed.
  // The door differs from the start in position and yaw, which tells the two goals apart.
  control->MoveToNewPlayerPosition(door->GetTransform());
  Frames(60, kDt);
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER);
  EXPECT_LT(glm::distance(Position(), door->GetTransform().position()), 1e-4f);
  EXPECT_NEAR(engine::DeltaAngle(Yaw(), 180), 0, 0.01f);
}

// A refused move leaves the state as it was, so most cases expect the state they begin in. The
// unlocked glide is the counterpart: from the same frozen state it does get to RETURNING, so it is
// the lock that makes the difference.
TEST_F(LookAtTest, LocksKeepTheCameraMovesFromHappening) {
  struct Case {
    const char* name;
    bool lockCamera;
    bool locked;
    std::function<void(FirstPersonControl&, engine::Transform&)> move;
    State expected;
  };
  const Case cases[] = {
      {"a look-at while locked", false, true,
       [](FirstPersonControl& c, engine::Transform& t) { c.LookAtTargetObject(&t); },
       State::PLAYER_CONTROLLER},
      {"a jump back while locked", false, true,
       [](FirstPersonControl& c, engine::Transform&) { c.ReturnToPlayer(); }, State::FREEZE},
      {"a glide back while locked", false, true,
       [](FirstPersonControl& c, engine::Transform&) { c.LookAtPlayer(); }, State::FREEZE},
      {"a glide back under the camera lock", true, false,
       [](FirstPersonControl& c, engine::Transform&) { c.MoveToPlayer(); }, State::FREEZE},
      {"a glide back unlocked", false, false,
       [](FirstPersonControl& c, engine::Transform&) { c.MoveToPlayer(); }, State::RETURNING},
      {"a viewpoint while locked", false, true,
       [](FirstPersonControl& c, engine::Transform&) { c.LookAtAbove("cook"); }, State::FREEZE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The look-at begins under player control and the others begin frozen, because a refusal can
    // be seen only if the starting state differs from the one the move would lead to.
    control->SetState(c.expected == State::PLAYER_CONTROLLER ? State::PLAYER_CONTROLLER
                                                             : State::FREEZE);
    control->SetLockCameraState(c.lockCamera);
    control->SetIsLocked(c.locked);
    c.move(*control, Cook());
    EXPECT_EQ(control->State(), c.expected);
    control->SetLockCameraState(false);
    control->SetIsLocked(false);
  }
}

TEST_F(LookAtTest, AFixedViewpointIsAJumpAndTheDefaultStateJumpsBack) {
  engine::SceneObject* nest = engine::SceneObject::Create("Crows nest");
  nest->GetTransform().SetPosition({2, 5, 2});
  nest->GetTransform().SetEulerAngles({20, 45, 0});
  // Tilted beforehand to show that a viewpoint also levels the camera. The body takes the whole
  // rotation of the nest, so a leftover 15 degrees would be added to its 20.
  camera->GetTransform().SetLocalEulerAngles({15, 0, 0});
  control->LookAtAbove("Crows nest");
  EXPECT_EQ(control->State(), State::LOOK_AT_ABOVE);
  EXPECT_EQ(Position(), Vector3(2, 5, 2));
  EXPECT_LT(engine::Angle(body->GetTransform().rotation(), nest->GetTransform().rotation()), 0.01f);
  EXPECT_FLOAT_EQ(CameraPitch(), 0.0f);
  Frames(10, kDt);
  // Half a second passes with the body 5 m up, and it does not fall: the viewpoint state leaves
  // the pose alone, gravity included.
  EXPECT_EQ(Position(), Vector3(2, 5, 2)) << "stays where it was put";
  control->ForceDefaultState();
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER);
  EXPECT_LT(glm::distance(Position(), kStart), 1e-4f);

  control->LookAtAbove("Nowhere");
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER);
  // The message is compared as text, so rewording the warning in the control means changing it
  // here as well.
  EXPECT_TRUE(log.Contains("LookAtAbove(targetObjectName = Nowhere) ~ no such object"));
}

TEST_F(LookAtTest, APartnerThatGoesMidGlideLeavesTheLastPose) {
  control->LookAtTargetObject(&Cook());
  Frames(10, kDt);
  // Half a second into the glide, so the control still refers to the partner when it goes. It has
  // to notice this and keep the last pose instead of computing an aim point from a missing target.
  engine::Destroy(cook);
  Frames(60, kDt);
  EXPECT_EQ(control->State(), State::LOOK_AT_TARGET);
  EXPECT_FALSE(std::isnan(Position().x));
  control->MoveToPlayer();
  // Two frames are far too few for a glide, so reaching player control here can only be a jump.
  Frames(2, kDt);
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER) << "nothing to glide from: jumps back";
  EXPECT_LT(glm::distance(Position(), kStart), 1e-4f);
}

// An outside pose fixes the position, and a target given afterwards only turns it. Setting a
// target position moves the target's own transform, and the pose turns after it: from (1, 1.5, 1)
// to (3, 1.5, 1) is straight along +x.
TEST_F(LookAtTest, AnOutsidePoseTurnsToTheTargetAndFollowsItsNewPosition) {
  control->SetCustomCameraPosition({1, 1.5f, 1}, engine::Quaternion(1, 0, 0, 0));
  control->MoveToTarget(&Cook());
  EXPECT_EQ(control->Target(), &Cook());
  EXPECT_EQ(control->ReturnPosition(), kStart) << "the pose from outside keeps its return";
  engine::Transform& pose = control->TargetCameraPosition()->GetTransform();
  EXPECT_EQ(pose.position(), Vector3(1, 1.5f, 1)) << "placed from outside, not computed";
  // Within about 0.8 degrees, tighter than the facing check on the body, because the pose is set
  // at once while the body only glides towards it.
  EXPECT_GT(glm::dot(pose.forward(), glm::normalize(Cook().position() - pose.position())), 0.9999f);
  control->SetTargetPosition({3, 1.5f, 1});
  EXPECT_EQ(Cook().position(), Vector3(3, 1.5f, 1));
  EXPECT_GT(glm::dot(pose.forward(), Vector3(1, 0, 0)), 0.9999f);
  Frames(60, kDt);
  EXPECT_LT(glm::distance(Position(), Vector3(1, 1.5f, 1)), 0.02f);
}

TEST_F(LookAtTest, ALookAtWithoutATargetIsRefused) {
  control->LookAtTargetObject(nullptr);
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER);
  // The message names MoveToTarget(), because the look-at hands its target on and the null is
  // refused there, before the state changes.
  EXPECT_TRUE(log.Contains("MoveToTarget() ~ no target to look at"));
}

// Both axes are measured against the screen width: 100 / 800 x 150 = 18.75 degrees and 40 / 800 x
// 12 = 0.6 m. The larger part of the swipe decides and the smaller is dropped; a tie walks.
// Inverting the walk turns the movement round but not the forward and backward flags, which follow
// the finger.
TEST_F(FirstPersonControlTest, SwipesTurnOrWalk) {
  struct Case {
    const char* name;
    Vector2 delta;
    bool invertX;
    bool invertY;
    float turn;  // degrees
    float dz;    // forwards
    bool forward;
    bool backward;
  };
  // Over a screen 800 wide: 150 degrees and 12 m per screen width.
  const Case cases[] = {
      {"sideways turns", {100, 0}, false, false, 18.75f, 0, false, false},
      {"sideways wins", {-100, 50}, false, false, -18.75f, 0, false, false},
      {"upwards walks", {0, 40}, false, false, 0, 0.6f, true, false},
      {"equal walks", {30, 30}, false, false, 0, 0.45f, true, false},
      {"downwards backs off", {0, -40}, false, false, 0, -0.6f, false, true},
      {"inverted turn", {100, 0}, true, false, -18.75f, 0, false, false},
      {"inverted walk", {0, 40}, false, true, 0, -0.6f, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Place({-5, 1.0f, -5}, 0);
    control->invertTouchMoveX = c.invertX;
    control->invertTouchMoveY = c.invertY;
    Frames(1, kDt);
    // The swipe moves the body within the call, so the results are read without running a frame.
    control->TouchMove(0, {400, 300}, c.delta);
    EXPECT_NEAR(engine::DeltaAngle(0, Yaw()), c.turn, 1e-3f);
    EXPECT_NEAR(Position().z + 5, c.dz, 1e-3f);
    EXPECT_NEAR(Position().x + 5, 0, 1e-3f);
    EXPECT_EQ(control->IsMovingForward(), c.forward);
    EXPECT_EQ(control->IsMovingBackward(), c.backward);
  }
}

// The resting rotation is the level one the camera had when the control woke. The blend is 2 x
// 0.05 = 0.1, which takes 30 degrees to 27. The swipe goes sideways, so the body's turn does not
// touch the camera's own pitch.
TEST_F(FirstPersonControlTest, ASwipeBringsTheCameraBackTowardsItsRestingRotation) {
  camera->GetTransform().SetLocalEulerAngles({30, 0, 0});
  Frames(1, kDt);
  control->TouchMove(0, {400, 300}, {10, 0});
  // A spherical blend by twice the frame time: a tenth of the way at 20 frames a second.
  EXPECT_NEAR(CameraPitch(), 27.0f, 0.05f);
}

TEST_F(FirstPersonControlTest, OnPhonesOnlyTouchSteers) {
  // The platform is shared by the whole process. Restoring it in a destructor makes sure that
  // later tests get the old one back, even if this one is left early.
  struct PlatformGuard {
    engine::RuntimePlatform was = engine::Application::platform();
    ~PlatformGuard() { engine::Application::SetPlatform(was); }
  } guard;
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  Hold(KeyCode::W, 1.0f);
  Hold(KeyCode::D, 1.0f);
  EXPECT_LT(glm::distance(Position(), kStart), 0.02f);
  EXPECT_FLOAT_EQ(Yaw(), 0.0f);
  control->TouchMove(0, {400, 300}, {0, 40});
  EXPECT_NEAR(Position().z, 0.6f, 1e-3f);
}

TEST_F(FirstPersonControlTest, SwipesDoNothingWhileFrozenOrTalking) {
  control->SetState(State::FREEZE);
  control->TouchMove(0, {400, 300}, {100, 0});
  EXPECT_FLOAT_EQ(Yaw(), 0.0f);
  control->SetState(State::PLAYER_CONTROLLER);
  control->SetIsTalking(true);
  control->TouchMove(0, {400, 300}, {100, 0});
  EXPECT_FLOAT_EQ(Yaw(), 0.0f);
  control->SetIsTalking(false);
  control->SetState(State::RETURNING);
  control->TouchMove(0, {400, 300}, {100, 0});
  // The full swipe is worth 18.75 degrees, as above, so more than 10 shows that it was not
  // ignored.
  EXPECT_GT(engine::DeltaAngle(0, Yaw()), 10.0f) << "steering by touch works while returning";
}

TEST_F(FirstPersonControlTest, TheCameraTiltDriftsToTheDefaultDuringALookAt) {
  Settings::Instance().camTiltAngle = 10;
  camera->GetTransform().SetLocalEulerAngles({-20, 0, 0});
  // The pose is the place where the learner already stands, so the body has next to nowhere to go
  // and the test is about the camera's pitch alone.
  control->SetCustomCameraPosition(kStart, engine::Quaternion(1, 0, 0, 0));
  Frames(40, kDt);
  EXPECT_NEAR(CameraPitch(), 10.0f, 0.05f);
  control->dragDefaultCamAngle = false;
  camera->GetTransform().SetLocalEulerAngles({-20, 0, 0});
  // Still in the same look-at, so the setting is all that has changed since the drift was seen.
  Frames(10, kDt);
  EXPECT_NEAR(CameraPitch(), -20.0f, 1e-3f);
}

// The fields belong partly to the base control and partly to this one, and the values given for
// this one differ from its defaults, so a field that was not read would show.
TEST_F(FirstPersonControlTest, TheSceneFileSetsBothControlsFields) {
  engine::Scenes::RegisterBuilder("Deck", [](engine::Scene& scene) {
    const auto document = nlohmann::json::parse(R"({"objects": [
      {"name": "Learner", "children": [{"name": "Camera"}], "components": [
        {"type": "Core.FirstPersonControl", "fields": {
          "debug": false, "walkSpeed": 1.5, "strafeWithAD": true,
          "fpsControl": true, "maxLookAngleUp": 25, "rotateZone": 80,
          "invertTouchMoveY": true, "dragDefaultCamAngle": false}}]}]})");
    // A failed assertion leaves just this builder, not the test, so the test goes on to its own
    // checks after loading.
    ASSERT_TRUE(engine::SceneFile::Build(scene, document, "Deck"));
  });
  ASSERT_TRUE(engine::Scenes::LoadScene("Deck"));
  Frames(1, kDt);
  auto* loaded = engine::Scenes::Find("Learner")->GetComponent<FirstPersonControl>();
  ASSERT_NE(loaded, nullptr);
  EXPECT_FALSE(loaded->debug);
  EXPECT_FLOAT_EQ(loaded->walkSpeed, 1.5f);
  EXPECT_TRUE(loaded->strafeWithAD);
  EXPECT_TRUE(loaded->fpsControl);
  EXPECT_FLOAT_EQ(loaded->maxLookAngleUp, 25.0f);
  EXPECT_FLOAT_EQ(loaded->rotateZone, 80.0f);
  EXPECT_TRUE(loaded->invertTouchMoveY);
  EXPECT_FALSE(loaded->dragDefaultCamAngle);
  // The pose object is not in the scene text: the control makes it for itself when it wakes.
  ASSERT_NE(loaded->TargetCameraPosition(), nullptr);
  EXPECT_EQ(loaded->TargetCameraPosition()->Name(), "TargetCamera");
}

TEST_F(FirstPersonControlTest, ThePoseObjectGoesWithTheControl) {
  engine::Ref<engine::SceneObject> pose = control->TargetCameraPosition();
  ASSERT_TRUE(pose);
  // If it hung under the body it would move along with it, and a glide towards it would chase a
  // goal that runs ahead.
  EXPECT_EQ(pose->Parent(), body->Parent()) << "beside the body, not under it";
  // Destroys the component alone and leaves the body, so the pose object can disappear only
  // because the control takes it along. The frame that follows lets the destruction happen, after
  // which the reference reads as empty.
  engine::Destroy(control);
  Frames(1, kDt);
  EXPECT_FALSE(pose);
}

// The learner with a navigation agent on the room's mesh.
class WalkTest : public FirstPersonControlTest {
 protected:
  void AddParts() override {
    auto* surface = engine::SceneObject::Create("surface")->AddComponent<engine::NavMeshSurface>();
    // The mesh is built by hand at once instead of at the start of the scene, so that it is
    // already there when the agent is added on the next lines.
    surface->buildOnStart = false;
    ASSERT_TRUE(surface->Build());
    agent = body->AddComponent<engine::NavMeshAgent>();
  }
  engine::NavMeshAgent* agent = nullptr;
};

TEST_F(WalkTest, AMovementKeyOrTheRightButtonEndsAClickToWalk) {
  struct Case {
    const char* name;
    KeyCode key;  // None: the right button
  };
  const Case cases[] = {{"W", KeyCode::W},
                        {"A", KeyCode::A},
                        {"S", KeyCode::S},
                        {"D", KeyCode::D},
                        {"up", KeyCode::UpArrow},
                        {"down", KeyCode::DownArrow},
                        {"left", KeyCode::LeftArrow},
                        {"right", KeyCode::RightArrow},
                        {"right button", KeyCode::None}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Place(kStart, 0);
    control->WalkToDestination({-5, 0, 5}, false, false);
    Frames(10, kDt);
    // Without a walk under way the final state would be right for the wrong reason, as player
    // control is also where each case begins.
    ASSERT_EQ(control->State(), State::NAV_MESH_CONTROLLER);
    EXPECT_TRUE(control->IsMoving()) << "footsteps while the agent walks";
    if (c.key == KeyCode::None) {
      Input::SetMouseButton(1, true);
    } else {
      Input::SetKey(c.key, true);
    }
    Frames(1, kDt);
    EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER);
    EXPECT_TRUE(agent->isStopped());
    // Button and key are both released whichever was used, so that nothing held over ends the next
    // case's walk early.
    Input::SetMouseButton(1, false);
    Input::SetKey(c.key, false);
    Frames(1, kDt);
  }
}

// The key is held from the first frame to the last, so it has every chance to end the walk. The
// place of arrival is what proves that it did not.
TEST_F(WalkTest, AWalkTheLearnerMayNotAbortIgnoresKeysAndSwipesUntilItHasTurned) {
  engine::SceneObject* cook = engine::SceneObject::Create("cook");
  cook->GetTransform().SetPosition({-6, 1.7f, 4});
  control->WalkToDestinationAndLookAtTransform({-4, 0, 4}, &cook->GetTransform(), 0.5f, false);
  Input::SetKey(KeyCode::W, true);
  Frames(10, kDt);
  EXPECT_EQ(control->State(), State::NAV_MESH_CONTROLLER);
  control->TouchMove(0, {400, 300}, {100, 0});
  EXPECT_EQ(control->State(), State::NAV_MESH_CONTROLLER);
  EXPECT_TRUE(log.Contains("User cannot abort this auto-navigation"));
  // The bound of 400 frames is 20 seconds for a way of about 5.7 m, so a walk that gets stuck
  // fails the checks below instead of hanging the test. Leaving at the first frame outside the
  // state gives the held key no time to walk the body away.
  for (int frame = 0; frame < 400 && control->State() == State::NAV_MESH_CONTROLLER; ++frame) {
    Frames(1, kDt);
  }
  Input::SetKey(KeyCode::W, false);
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER);
  // Multiplying by (1, 0, 1) drops the height, as the body's centre stands above the goal, which
  // is given at floor level.
  EXPECT_LT(glm::distance(Position() * Vector3(1, 0, 1), Vector3(-4, 0, 4)), 0.6f)
      << "it arrived before the key could end it";
}

// With an agent on the body two parts could claim its position. The limit of 2.0 from the wall
// must hold as without one, and the height must follow the mesh plus the base offset of 1.
TEST_F(WalkTest, KeysWalkTheBodyBesideItsAgentAndTheWallStillStopsIt) {
  agent->baseOffset = 1.0f;  // the capsule's centre above the mesh
  Place(kStart, 90);
  Input::SetKey(KeyCode::W, true);
  float furthest = 0;
  for (int frame = 0; frame < 200; ++frame) {
    Frames(1, kDt);
    furthest = std::max(furthest, Position().x);
  }
  Input::SetKey(KeyCode::W, false);
  EXPECT_GT(Position().x, 1.5f) << "walked";
  EXPECT_LT(furthest, 2.0f + 1e-4f) << "never into the wall";
  EXPECT_NEAR(Position().y, 1.0f, 0.1f) << "on the mesh, which lies a cell above the floor";
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER);
}

TEST_F(WalkTest, AnAbortableWalkEndsOnASwipe) {
  control->WalkToDestination({-5, 0, 5}, false, false);
  Frames(5, kDt);
  control->TouchMove(0, {400, 300}, {0, 40});
  // Checked straight after the swipe: the walk is given up within the call, whereas a key ends it
  // on the next frame.
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER);
}

}  // namespace
}  // namespace Core
