/*
 * Drives a capsule controller through a small scene and checks where it ends up and what it
 * reports. The fixture provides the floor and the body, and a test adds the boxes it needs. It
 * then calls Move directly, repeats it through Walk, or lets a component on the body call it
 * inside a frame, where frame time or contact events matter. Tests that loop over cases put the
 * body back and destroy the old obstacle before the next one.
 */
#include "engine/physics/character_controller.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/contact_listener.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

// A floor with its top at y = 0 and a body standing on it at the origin.
class ControllerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Box("floor", {0, -0.5f, 0}, {40, 1, 40});
    SceneObject* o = SceneObject::Create("body");
    o->GetTransform().SetPosition({0, 1.02f, 0});  // centre; feet just above the floor
    body = o->AddComponent<CharacterController>();
    // Radius and height equal the class defaults; setting them keeps the numbers in the tests
    // valid if those defaults change.
    body->SetRadius(0.5f);
    body->SetHeight(2);
  }
  BoxCollider* Box(const std::string& name, const Vector3& position, const Vector3& size,
                   const Vector3& euler = Vector3(0)) {
    SceneObject* o = SceneObject::Create(name);
    o->GetTransform().SetPosition(position);
    o->GetTransform().SetEulerAngles(euler);
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
  }
  Vector3 Position() const { return body->Owner().GetTransform().position(); }
  // Walks `steps` moves of `stride` with a little gravity.
  void Walk(const Vector3& stride, int steps) {
    for (int i = 0; i < steps; ++i) body->Move(stride + Vector3(0, -0.05f, 0));
  }

  CharacterController* body = nullptr;
};

TEST_F(ControllerTest, FreeMoveGoesTheWholeWayAndLandsOnTheFloor) {
  // The fall of 0.5 is longer than the 0.02 gap under the feet, so the down sweep meets the floor
  // and stops a skin of 0.01 above it, at about y = 1.01.
  const CollisionFlags flags = body->Move({1, -0.5f, 0});
  EXPECT_TRUE(flags & kCollidedBelow);
  EXPECT_TRUE(body->isGrounded());
  EXPECT_NEAR(Position().x, 1.0f, 1e-3f);
  EXPECT_NEAR(Position().y, 1.0f, 0.02f);  // resting on the floor, a skin above it
  EXPECT_GE(Position().y, 1.0f);
  EXPECT_NEAR(body->lastDisplacement().x, 1.0f, 1e-3f);
}

TEST_F(ControllerTest, SlidesAlongAWallAndNeverThrough) {
  BoxCollider* wall = Box("wall", {3, 1.5f, 0}, {1, 3, 40});  // its face at x = 2.5
  // Unblocked, sixty moves of 0.1 would reach 6 on both axes. The face at 2.5 less the radius of
  // 0.5 holds x below 2, while z keeps nearly its whole way.
  Walk({0.1f, 0, 0.1f}, 60);
  EXPECT_LE(Position().x, 2.0f);
  EXPECT_GT(Position().x, 1.95f);
  EXPECT_GT(Position().z, 5.5f);  // kept going along the wall
  const CollisionFlags flags = body->Move({0.1f, -0.05f, 0.1f});
  EXPECT_TRUE(flags & kCollidedSides);
  bool touchedWall = false;
  for (const RaycastHit& h : body->lastHits()) touchedWall |= h.collider == wall;
  EXPECT_TRUE(touchedWall);
  // One long move straight into it stops at the face, too.
  body->Owner().GetTransform().SetPosition({0, 1.02f, -10});
  body->Move({10, 0, 0});
  EXPECT_LE(Position().x, 2.0f);
}

TEST_F(ControllerTest, SlidesAlongATurnedWall) {
  Box("wall", {0, 1.5f, 4}, {20, 3, 1}, {0, 30, 0});
  Walk({0, 0, 0.1f}, 80);
  // The wall turned away from +z: the body slid sideways instead of stopping dead.
  EXPECT_GT(std::fabs(Position().x), 1.0f);
  RaycastHit hit;
  // Still on the near side of the wall.
  EXPECT_TRUE(Physics::Raycast(Position(), Vector3(0, 0, 1), hit, 10));
}

struct StepCase {
  const char* name;
  float stepHeight;
  bool climbs;
};

TEST_F(ControllerTest, ClimbsStepsUpToTheStepOffsetOnly) {
  // The heights lie on both sides of the offset of 0.3: 0.28 is just within reach and 0.5 is
  // beyond it.
  const StepCase cases[] = {{"low step", 0.2f, true},
                            {"step at the offset", 0.28f, true},
                            {"high step", 0.5f, false},
                            {"wall-high", 1.5f, false}};
  body->stepOffset = 0.3f;
  for (const StepCase& c : cases) {
    // Centring the box at half its height rests it on the floor. It spans z = 2 to 4, so its face
    // is at z = 2.
    BoxCollider* step = Box(c.name, {0, c.stepHeight / 2, 3}, {4, c.stepHeight, 2});
    body->Owner().GetTransform().SetPosition({0, 1.02f, 0});
    Walk({0, 0, 0.1f}, 40);
    if (c.climbs) {
      EXPECT_GT(Position().z, 3.0f) << c.name;
      EXPECT_NEAR(Position().y, 1.0f + c.stepHeight, 0.03f) << c.name;
    } else {
      // The face at 2 less the radius of 0.5 gives 1.5, with 0.01 allowed on top.
      EXPECT_LE(Position().z, 2.0f - 0.5f + 0.01f) << c.name;  // at the face
      EXPECT_NEAR(Position().y, 1.0f, 0.03f) << c.name;
    }
    // The step has to be gone before the next case puts its own box in the same place.
    Destroy(&step->Owner());
    Frames(1);
  }
}

struct SlopeCase {
  const char* name;
  float degrees;
  bool climbs;
};

TEST_F(ControllerTest, ClimbsSlopesUpToTheSlopeLimit) {
  const SlopeCase cases[] = {{"gentle", 25, true}, {"steep", 65, false}};
  body->slopeLimit = 45;
  // A small step offset makes the outcome depend on slopeLimit and not on climbing the plank as a
  // step.
  body->stepOffset = 0.1f;
  for (const SlopeCase& c : cases) {
    // A long plank tipped about x, rising towards +z, its lower edge at the floor near z = 2.
    const float a = glm::radians(c.degrees);
    const float half = 5;
    // Half the plank's length times the sine and cosine puts the centre where the lower edge meets
    // the floor. At 25 degrees that is about y = 2.06 and z = 6.53.
    BoxCollider* ramp = Box(c.name, {0, std::sin(a) * half - 0.05f, 2 + std::cos(a) * half},
                            {4, 0.1f, 2 * half}, {-c.degrees, 0, 0});
    body->Owner().GetTransform().SetPosition({0, 1.02f, 0});
    Walk({0, 0, 0.05f}, 120);
    if (c.climbs) {
      // Standing on the floor puts the centre near 1, so 1.8 means a climb of about 0.8.
      EXPECT_GT(Position().y, 1.8f) << c.name;
    } else {
      EXPECT_LT(Position().y, 1.35f) << c.name;
      EXPECT_LT(Position().z, 2.5f) << c.name;
    }
    Destroy(&ramp->Owner());
    Frames(1);
  }
}

TEST_F(ControllerTest, DisabledControllerDoesNotMoveAndTriggersDoNotBlock) {
  body->SetEnabled(false);
  // Move returns before it touches the transform, which is why x can be compared exactly.
  EXPECT_EQ(body->Move({1, 0, 0}), kCollidedNone);
  EXPECT_EQ(Position().x, 0.0f);
  body->SetEnabled(true);
  BoxCollider* trigger = Box("volume", {2, 1, 0}, {1, 2, 2});
  trigger->SetIsTrigger(true);
  // The volume spans x = 1.5 to 2.5, right across the path. The sweep filter rejects triggers, so
  // the body goes the full 4.
  body->Move({4, 0, 0});
  EXPECT_NEAR(Position().x, 4.0f, 1e-3f);
}

TEST_F(ControllerTest, VelocityIsTheDisplacementOverTheFrame) {
  class Mover : public Component {
   public:
    void Update() override { GetComponent<CharacterController>()->Move({0.5f, -0.1f, 0}); }
  };
  body->Owner().AddComponent<Mover>();
  // The move has to run inside the frame, because velocity divides by that frame's time: 0.5 / 0.1
  // = 5.
  Frames(1, 0.1f);
  EXPECT_NEAR(body->velocity().x, 5.0f, 1e-2f);
  // Sinking from the 0.02 gap to the 0.01 skin takes 0.01 in 0.1 s, a speed of about 0.1 and well
  // inside the tolerance.
  EXPECT_NEAR(body->velocity().y, 0.0f, 0.25f);
}

// Hears contact events and counts them.
class Counter : public Component, public ContactListener {
 public:
  void OnTriggerEnter(Collider&) override { ++triggerEnters; }
  void OnTriggerExit(Collider&) override { ++triggerExits; }
  void OnCollisionEnter(const Collision&) override { ++collisions; }
  // Enter and exit share one count, so a total of zero shows that neither was heard.
  void OnCollisionExit(const Collision&) override { ++collisions; }
  int triggerEnters = 0, triggerExits = 0, collisions = 0;
};

TEST_F(ControllerTest, WalkingIntoATriggerVolumeIsHeardAndTheFloorIsNot) {
  class Walker : public Component {
   public:
    void FixedUpdate() override { GetComponent<CharacterController>()->Move({0, -0.05f, 0.05f}); }
  };
  BoxCollider* room = Box("room", {0, 1, 3}, {4, 2, 2});
  room->SetIsTrigger(true);
  auto* roomEars = room->Owner().AddComponent<Counter>();
  auto* bodyEars = body->Owner().AddComponent<Counter>();
  auto* floorEars = Scenes::Find("floor")->AddComponent<Counter>();
  body->Owner().AddComponent<Walker>();
  // The room spans z = 2 to 4. With a radius of 0.5 the body enters near 1.5 and is clear of it
  // past 4.5, so the 5 m walk covers one enter and one exit.
  for (int i = 0; i < 100; ++i) Frames(1, Time::fixedDeltaTime());  // 5 m
  EXPECT_GT(Position().z, 4.5f);
  EXPECT_EQ(roomEars->triggerEnters, 1);
  EXPECT_EQ(roomEars->triggerExits, 1);
  EXPECT_EQ(bodyEars->triggerEnters, 1);
  EXPECT_EQ(bodyEars->triggerExits, 1);
  EXPECT_EQ(floorEars->collisions, 0);
  EXPECT_EQ(bodyEars->collisions, 0);
}

TEST_F(ControllerTest, RaysSeeTheBodyWhereItMoved) {
  body->Move({3, 0, 0});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({3, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, body);
  // The move has no fall in it, so the centre stays near 1.02 and the top of the capsule is 1
  // above that.
  EXPECT_NEAR(hit.point.y, 2.02f, 0.02f);
}

}  // namespace
}  // namespace engine
