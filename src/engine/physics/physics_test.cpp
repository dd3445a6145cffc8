/*
 * Exercises ray casts, overlap queries, contact events, pointer rays and scene-file fields, with
 * the ray index compared against a plain loop over the colliders. PhysicsTest supplies Add for
 * placing objects; ContactTest builds on it with a trigger volume at the origin, a movable ball
 * parked at x = 10 and one log that both write to. Queries are expected to see changes at once,
 * while contact events wait for a fixed step or for a collider to leave the world. The order of
 * the log entries is part of what most contact tests compare.
 */
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_listener.h"
#include "engine/physics/kinematic_body.h"
#include "engine/physics/physics_raycaster.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/canvas_camera.h"
#include "engine/ui/event_system.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class PhysicsTest : public testsupport::EngineTest {
 protected:
  template <class T>
  T* Add(const std::string& name, const Vector3& position, const Vector3& euler = Vector3(0)) {
    // The transform is set before the component is added, so the collider starts out at its final
    // place and not at the origin.
    SceneObject* o = SceneObject::Create(name);
    o->GetTransform().SetPosition(position);
    o->GetTransform().SetEulerAngles(euler);
    return o->AddComponent<T>();
  }
};

// ---- ray casts ----

struct RayCase {
  const char* name;
  Vector3 origin, direction;
  float maxDistance;
  // Bit n admits layer n; -1 has all bits set and admits every layer.
  std::int32_t mask;
  const char* expected;  // object name, or "" for a miss
  // In world units, not in multiples of `direction`: the "sphere side" ray has a direction of
  // length 2, yet from z = 5 to the surface at z = 1 it must report 4.
  float distance;
  Vector3 normal;
};

TEST_F(PhysicsTest, RaysAgainstTurnedBoxesSpheresAndCapsules) {
  // A box 2 wide turned 45 degrees about y: its corner points at the ray along -z.
  auto* box = Add<BoxCollider>("box", {0, 0, 0}, {0, 45, 0});
  box->SetSize({2, 2, 2});
  auto* sphere = Add<SphereCollider>("sphere", {10, 0, 0});
  sphere->SetRadius(1);
  auto* capsule = Add<CapsuleCollider>("capsule", {20, 0, 0}, {0, 0, 90});  // lying along x
  capsule->SetRadius(0.5f);
  // Caps included, so with radius 0.5 the straight part is 3 long, from x = 18.5 to 21.5. The ray
  // at x = 21.4 therefore still meets the side, 0.5 above the axis, while the one at 22.6 passes
  // the end.
  capsule->SetHeight(4);
  auto* hidden = Add<SphereCollider>("layer5", {30, 0, 0});
  hidden->Owner().SetLayer(5);
  // Half the diagonal of the 2 by 2 footprint, about 1.414. Seen from above the turned box is the
  // diamond |x| + |z| = 1.414, so at x = 0.3 its face lies at z = 1.114. From z = 10 that is 8.886
  // away, or 10.3 - corner, and the limits 8.9 and 8.85 fall just on either side of it.
  const float corner = std::sqrt(2.0f);
  const RayCase cases[] = {
      {"box face",
       {0.3f, 0, 10},
       {0, 0, -1},
       100,
       -1,
       "box",
       10.3f - corner,
       {0.7071f, 0, 0.7071f}},
      {"box top", {0.2f, 10, 0}, {0, -1, 0}, 100, -1, "box", 9, {0, 1, 0}},
      {"too short", {0, 0, 10}, {0, 0, -1}, 5, -1, "", 0, {}},
      {"just long enough",
       {0.3f, 0, 10},
       {0, 0, -1},
       8.9f,
       -1,
       "box",
       10.3f - corner,
       {0.7071f, 0, 0.7071f}},
      {"just too short", {0.3f, 0, 10}, {0, 0, -1}, 8.85f, -1, "", 0, {}},
      {"sphere side", {10, 0, 5}, {0, 0, -2}, 100, -1, "sphere", 4, {0, 0, 1}},
      {"sphere missed", {10, 1.1f, 5}, {0, 0, -1}, 100, -1, "", 0, {}},
      // The capsule lies along x: 4 long, so its end cap reaches x = 22.
      {"capsule end", {25, 0, 0}, {-1, 0, 0}, 100, -1, "capsule", 3, {1, 0, 0}},
      {"capsule side", {21.4f, 5, 0}, {0, -1, 0}, 100, -1, "capsule", 4.5f, {0, 1, 0}},
      {"beyond the cap", {22.6f, 5, 0}, {0, -1, 0}, 100, -1, "", 0, {}},
      {"masked out", {30, 0, 5}, {0, 0, -1}, 100, ~(1 << 5), "", 0, {}},
      {"mask includes", {30, 0, 5}, {0, 0, -1}, 100, 1 << 5, "layer5", 4.5f, {0, 0, 1}},
      {"default layers",
       {10, 0, 5},
       {0, 0, -1},
       100,
       Physics::kDefaultRaycastLayers,
       "sphere",
       4,
       {0, 0, 1}},
      {"zero direction", {10, 0, 5}, {0, 0, 0}, 100, -1, "", 0, {}},
      {"from inside", {10, 0, 0}, {0, 0, 1}, 100, -1, "", 0, {}},
  };
  for (const RayCase& c : cases) {
    RaycastHit hit;
    const bool hitSomething = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask);
    if (std::string(c.expected).empty()) {
      EXPECT_FALSE(hitSomething) << c.name;
      continue;
    }
    // An assertion that ends the test, because after a miss there is no collider whose object the
    // next line could name.
    ASSERT_TRUE(hitSomething) << c.name;
    EXPECT_EQ(hit.gameObject()->Name(), c.expected) << c.name;
    EXPECT_NEAR(hit.distance, c.distance, 2e-3f) << c.name;
    EXPECT_LT(glm::length(hit.normal - c.normal), 2e-2f) << c.name;
    EXPECT_LT(glm::length(hit.point - (c.origin + glm::normalize(c.direction) * hit.distance)),
              1e-3f)
        << c.name;
  }
}

TEST_F(PhysicsTest, RaySeesObjectsWhereTheyAreNow) {
  auto* sphere = Add<SphereCollider>("s", {0, 0, 0});
  EXPECT_TRUE(Physics::Raycast({0, 0, 5}, {0, 0, -1}));
  // Nothing is synced or stepped before the next cast: the query itself has to notice the moved
  // transform.
  sphere->Owner().GetTransform().SetPosition({5, 0, 0});
  EXPECT_FALSE(Physics::Raycast({0, 0, 5}, {0, 0, -1}));
  // Scale grows the shape.
  sphere->Owner().GetTransform().SetLocalScale({12, 12, 12});
  // The default radius 0.5 times 12 is 6, and the centre at x = 5 is 5 away from the ray's line,
  // so the sphere now reaches it. The origin is about 7.07 from the centre and thus still outside,
  // which matters because a ray starting inside a shape misses it.
  EXPECT_TRUE(Physics::Raycast({0, 0, 5}, {0, 0, -1}));
  // Disabled or inactive colliders are not hit.
  sphere->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 5}, {0, 0, -1}));
  sphere->SetEnabled(true);
  sphere->Owner().SetActive(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 5}, {0, 0, -1}));
  sphere->Owner().SetActive(true);
  EXPECT_TRUE(Physics::Raycast({0, 0, 5}, {0, 0, -1}));
  // A child collider follows its parent; its centre offsets it.
  SceneObject* parent = SceneObject::Create("parent");
  SceneObject* child = SceneObject::CreateChild("child", *parent);
  auto* box = child->AddComponent<BoxCollider>();
  box->SetCenter({0, 0, 3});
  parent->GetTransform().SetPosition({100, 0, 0});
  parent->GetTransform().SetEulerAngles({0, 90, 0});  // the centre's offset now points along +x
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({103, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, box);
  // The turned offset puts the box's centre at (103, 0, 0) with its top at y = 0.5, which is 9.5
  // below the ray's origin.
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

// The nearest hit by testing every collider in the world with the exact shape test: what the
// index must find without looking at them all.
RayIndex::Hit EveryCollider(const Vector3& origin, const Vector3& unit, float reach) {
  RayIndex::Hit best;
  // The bodies are read as they stand, with no sync, so the caller must bring them in line first.
  // On equal distances the earlier collider is kept.
  for (const Collider* c : PhysicsWorld::Get().colliders()) {
    RayIndex::Hit hit;
    if (RayIndex::HitShape(*c->body(), origin, unit, reach, hit) &&
        (!best.object || hit.distance < best.distance))
      best = hit;
  }
  return best;
}

// A crowd of turned boxes, spheres and capsules of many sizes, and rays from everywhere in every
// direction: the indexed cast must find the nearest shape, as the loop over all of them does.
TEST_F(PhysicsTest, IndexedCastsFindWhatTestingEveryColliderFinds) {
  // The fixed seed repeats the same crowd and rays on each run with one standard library; another
  // library's distributions may draw different numbers from it.
  std::mt19937 random(11);
  std::uniform_real_distribution<float> place(-20, 20), size(0.2f, 3), turn(-180, 180);
  for (int i = 0; i < 300; ++i) {
    // Braced lists evaluate left to right, so the draws keep a fixed order. Dividing y by 4 packs
    // the crowd into a layer from -5 to 5, where more rays meet something.
    const Vector3 at{place(random), place(random) / 4, place(random)};
    const Vector3 euler{turn(random), turn(random), turn(random)};
    switch (i % 3) {
      case 0:
        Add<BoxCollider>("box", at, euler)->SetSize({size(random), size(random), size(random)});
        break;
      case 1:
        Add<SphereCollider>("sphere", at, euler)->SetRadius(size(random) / 2);
        break;
      default: {
        auto* capsule = Add<CapsuleCollider>("capsule", at, euler);
        // In this branch i % 3 is 2 each time, so it could not vary the axis. Taking i % 5 first
        // does: i = 2 gives 2, i = 5 gives 0, and i = 11 gives 1.
        capsule->SetDirection(i % 5 % 3);
        capsule->SetRadius(size(random) / 3);
        capsule->SetHeight(size(random) * 2);
      }
    }
  }
  // Needed for EveryCollider, which does not look for moved transforms as Raycast does.
  Physics::SyncTransforms();
  std::uniform_real_distribution<float> axis(-1, 1);
  int hits = 0;
  for (int i = 0; i < 2000; ++i) {
    // Origins reach 30 out in x and z and 10 in y, past the crowd's 20 and 5, so rays start both
    // outside and within it.
    const Vector3 origin{place(random) * 1.5f, place(random) / 2, place(random) * 1.5f};
    Vector3 direction{axis(random), axis(random) / 3, axis(random)};
    if (i % 10 == 0) direction = {0, 0, 1};  // along an axis: the index's parallel slabs
    if (glm::length(direction) < 1e-3f) continue;
    const Vector3 unit = glm::normalize(direction);
    // Every fourth ray stops at 5, so that both searches also have to reject shapes that lie on
    // the line but out of reach.
    const float reach = i % 4 == 0 ? 5.0f : 60.0f;
    SCOPED_TRACE("ray " + std::to_string(i));
    const RayIndex::Hit expected = EveryCollider(origin, unit, reach);
    RaycastHit hit;
    const bool found = Physics::Raycast(origin, unit, hit, reach, Physics::kAllLayers);
    ASSERT_EQ(found, expected.object != nullptr);
    if (!found) continue;
    ++hits;
    EXPECT_EQ(hit.collider->body(), expected.object);
    EXPECT_NEAR(hit.distance, expected.distance, 1e-3f);
    // The direct test's normal is brought to length 1 before the comparison; the one from Raycast
    // must have that length already, as the next line checks.
    EXPECT_LT(glm::length(hit.normal - glm::normalize(expected.normal)), 1e-2f);
    EXPECT_NEAR(glm::length(hit.normal), 1, 1e-4f);
  }
  // If the rays all missed, both searches would agree and the loop would prove nothing.
  EXPECT_GT(hits, 200) << "the crowd should stand in the way of many rays";
}

TEST_F(PhysicsTest, TheIndexFollowsShapeAndLayerChangesWithoutAMove) {
  auto* box = Add<BoxCollider>("box", {0, 0, 0});
  RaycastHit hit;
  // The front face lies at the centre's z plus half the depth: 0.5 here, 2 after SetSize and 3
  // after SetCenter. From z = 10 that makes 9.5, 8 and 7. The transform stays put throughout, so
  // watching for moves alone would miss these changes.
  ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  box->SetSize({1, 1, 4});
  ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, hit));
  EXPECT_NEAR(hit.distance, 8, 1e-3f);
  box->SetCenter({0, 0, 1});
  ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, hit));
  EXPECT_NEAR(hit.distance, 7, 1e-3f);
  // The layer belongs to the object, so no setter of the collider runs here, and the next cast
  // must still go by the new layer.
  box->Owner().SetLayer(2);  // the layer that ignores ray casts
  EXPECT_FALSE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, hit));
  auto* sphere = Add<SphereCollider>("sphere", {0, 0, 20});
  ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider, sphere);
  // Takes effect without a frame in between, so the index must drop the sphere's entry at once or
  // the next cast would reach a dead body.
  DestroyImmediate(&sphere->Owner());
  EXPECT_FALSE(Physics::Raycast({0, 0, 10}, {0, 0, 1}, hit));
}

TEST_F(PhysicsTest, TriggersAreSeenUnlessAsked) {
  auto* trigger = Add<BoxCollider>("trigger", {0, 0, 0});
  trigger->SetIsTrigger(true);
  Add<BoxCollider>("wall", {0, 0, -3});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, hit));
  EXPECT_EQ(hit.gameObject()->Name(), "trigger");
  // The wall stands behind the trigger, so the cast has to carry on past the ignored shape and not
  // end in a miss.
  ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, -1}, hit, Physics::kInfinity, -1,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.gameObject()->Name(), "wall");
}

TEST_F(PhysicsTest, RaycastAllGivesEveryHitNearestFirst) {
  // Created out of order, so creation order cannot pass for distance order. With radius 0.5 the
  // ray from z = 5 meets the spheres at 4.5, 9.5 and 14.5; "beyond" would come at 54.5, past the
  // limit of 20.
  Add<SphereCollider>("far", {0, 0, -10});
  Add<SphereCollider>("near", {0, 0, 0});
  Add<SphereCollider>("middle", {0, 0, -5});
  Add<SphereCollider>("beyond", {0, 0, -50});
  std::vector<std::string> names;
  for (const RaycastHit& h : Physics::RaycastAll({0, 0, 5}, {0, 0, -1}, 20))
    names.push_back(h.gameObject()->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"near", "middle", "far"}));
}

TEST_F(PhysicsTest, OverlapSphereFindsTouchingShapes) {
  Add<BoxCollider>("a", {0, 0, 0});
  Add<BoxCollider>("b", {3, 0, 0});
  std::vector<std::string> names;
  // The sphere spans x from 0.4 to 2. Box "a" ends at 0.5 and overlaps it by 0.1, while "b" starts
  // at 2.5 and stays clear.
  for (Collider* c : Physics::OverlapSphere({1.2f, 0, 0}, 0.8f)) names.push_back(c->Owner().Name());
  EXPECT_EQ(names, (std::vector<std::string>{"a"}));
}

// ---- contacts ----

// Writes every contact event it hears to a shared log.
class Recorder : public Component, public ContactListener {
 public:
  explicit Recorder(std::vector<std::string>* log = nullptr) : log_(log) {}
  void OnTriggerEnter(Collider& other) override { Note("trigger enter", other); }
  void OnTriggerExit(Collider& other) override { Note("trigger exit", other); }
  void OnCollisionEnter(const Collision& c) override { Note("collision enter", *c.collider); }
  void OnCollisionExit(const Collision& c) override { Note("collision exit", *c.collider); }
  std::function<void(const std::string&)> onEvent;

 private:
  void Note(const std::string& what, Collider& other) {
    const std::string line = Owner().Name() + ": " + what + " " + other.Owner().Name();
    if (log_) log_->push_back(line);
    // Called once the line is in the log: when the callback disables a collider, the exits raised
    // inside the call land behind the enter that caused them.
    if (onEvent) onEvent(line);
  }
  // Borrowed, not owned. The recorders of a test share one list, which is what shows the order of
  // events across objects.
  std::vector<std::string>* log_;
};

class ContactTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    volume = Add<BoxCollider>("volume", {0, 0, 0});
    // Reaches 1 from the centre on each axis, so along x the ball of radius 0.5 touches it when
    // their centres are less than 1.5 apart.
    volume->SetSize({2, 2, 2});
    volume->SetIsTrigger(true);
    volume->Owner().AddComponent<Recorder>(&events);
    body = Add<SphereCollider>("body", {10, 0, 0});
    body->SetRadius(0.5f);
    body->Owner().AddComponent<Recorder>(&events);
    // Makes the ball the moving side; without it both colliders would count as fixed and their
    // contacts would go unreported.
    body->Owner().AddComponent<KinematicBody>();
  }
  // One fixed step (the frame is exactly one fixed step long).
  void FixedStep() { Frames(1, Time::fixedDeltaTime()); }
  void MoveBody(const Vector3& p) { body->Owner().GetTransform().SetPosition(p); }

  BoxCollider* volume = nullptr;
  SphereCollider* body = nullptr;
  std::vector<std::string> events;
};

TEST_F(ContactTest, EnterOnceWhileInsideAndExitOnLeaving) {
  FixedStep();
  EXPECT_TRUE(events.empty());
  MoveBody({1.2f, 0, 0});
  FixedStep();
  EXPECT_EQ(events,
            (std::vector<std::string>{"volume: trigger enter body", "body: trigger enter volume"}));
  events.clear();
  MoveBody({0, 0, 0});
  FixedStep();
  // A second step with the ball still inside: a pair already reported must not enter again.
  FixedStep();
  EXPECT_TRUE(events.empty());
  MoveBody({5, 0, 0});
  FixedStep();
  EXPECT_EQ(events,
            (std::vector<std::string>{"volume: trigger exit body", "body: trigger exit volume"}));
}

TEST_F(ContactTest, NoFixedStepNoEvents) {
  MoveBody({0, 0, 0});
  // A frame too short for a fixed step.
  Frames(1, Time::fixedDeltaTime() / 4);
  EXPECT_TRUE(events.empty());
  // Together with the quarter above this makes 1.25 steps, so a step falls due with room to spare
  // for rounding.
  Frames(4, Time::fixedDeltaTime() / 4);
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(ContactTest, PassingThroughWithinOneStepIsNotSeen) {
  MoveBody({0, 0, 0});
  // Contacts are judged by where the ball stands when the step runs, so the stop at the origin
  // leaves no trace.
  MoveBody({-10, 0, 0});
  FixedStep();
  EXPECT_TRUE(events.empty());
}

struct LeaveCase {
  const char* name;
  std::function<void(SphereCollider&)> leave;
};

// A collider that leaves the world while inside a volume ends its pairs at
// once: exits to both sides, so counts of what is inside stay true.
TEST_F(ContactTest, LeavingTheWorldInsideAVolumeRaisesExitsAtOnce) {
  const LeaveCase cases[] = {
      {"disabled", [](SphereCollider& c) { c.SetEnabled(false); }},
      {"object deactivated", [](SphereCollider& c) { c.Owner().SetActive(false); }},
      {"destroyed", [](SphereCollider& c) { Destroy(&c); }},
      {"object destroyed", [](SphereCollider& c) { Destroy(&c.Owner()); }},
  };
  for (const LeaveCase& c : cases) {
    events.clear();
    // Undoes the case before, which may have left the collider disabled or its object inactive.
    body->SetEnabled(true);
    body->Owner().SetActive(true);
    MoveBody({0, 0, 0});
    FixedStep();
    ASSERT_EQ(events.size(), 2u) << c.name;
    events.clear();
    // Shows afterwards whether the collider survived the case; `body` is a raw pointer and could
    // not be asked.
    const Ref<SphereCollider> held(body);
    c.leave(*body);
    // Destroy is deferred, so a brief frame is run to carry it out; the other two cases act at
    // once.
    if (std::string(c.name).find("destroyed") != std::string::npos) Frames(1, 0.001f);
    EXPECT_EQ(events,
              (std::vector<std::string>{"volume: trigger exit body", "body: trigger exit volume"}))
        << c.name;
    events.clear();
    // The pair is already closed, so the contact pass must not report its exits a second time.
    FixedStep();
    EXPECT_TRUE(events.empty()) << c.name;
    if (!held) {
      // Make a new body for the next case.
      body = Add<SphereCollider>("body", {10, 0, 0});
      // Where only the collider was destroyed, the old object stays in the scene with its
      // recorder, but without a collider it is in no pair and adds nothing to the log.
      body->Owner().AddComponent<Recorder>(&events);
      body->Owner().AddComponent<KinematicBody>();
    }
  }
}

TEST_F(ContactTest, ComingBackInsideEntersAgain) {
  MoveBody({0, 0, 0});
  FixedStep();
  body->SetEnabled(false);
  // Drops the exits that disabling has just logged, leaving only the new enters to compare.
  events.clear();
  body->SetEnabled(true);
  FixedStep();
  EXPECT_EQ(events,
            (std::vector<std::string>{"volume: trigger enter body", "body: trigger enter volume"}));
}

TEST_F(ContactTest, SolidShapesRaiseCollisionEvents) {
  volume->SetIsTrigger(false);
  // The surfaces meet at 1 + 0.5 = 1.5, so the shapes overlap by just 0.01.
  MoveBody({1.49f, 0, 0});
  FixedStep();
  EXPECT_EQ(events, (std::vector<std::string>{"volume: collision enter body",
                                              "body: collision enter volume"}));
  events.clear();
  MoveBody({3, 0, 0});
  FixedStep();
  EXPECT_EQ(events, (std::vector<std::string>{"volume: collision exit body",
                                              "body: collision exit volume"}));
}

TEST_F(ContactTest, AListenerThatDisablesTheOtherSideMidDelivery) {
  // The volume's listener switches the body off on enter: the body's side then
  // hears the exit, never an enter after it.
  volume->Owner().GetComponent<Recorder>()->onEvent = [&](const std::string& line) {
    // SetEnabled raises both exits before it returns, while the enter is still being delivered.
    // The body's own enter is then still pending and has to be dropped.
    if (line == "volume: trigger enter body") body->SetEnabled(false);
  };
  MoveBody({0, 0, 0});
  FixedStep();
  EXPECT_EQ(events,
            (std::vector<std::string>{"volume: trigger enter body", "volume: trigger exit body",
                                      "body: trigger exit volume"}));
}

TEST_F(ContactTest, NoExitForAPairWhoseEnterNeverWentOut) {
  // Two bodies enter in the same step; the first enter's listener switches the
  // second body off before its enter is delivered: it hears nothing at all.
  auto* second = Add<SphereCollider>("second", {20, 0, 0});
  second->Owner().AddComponent<Recorder>(&events);
  second->Owner().AddComponent<KinematicBody>();
  volume->Owner().GetComponent<Recorder>()->onEvent = [&](const std::string& line) {
    if (line == "volume: trigger enter body") second->SetEnabled(false);
  };
  MoveBody({0, 0, 0});
  // At 0.3 the second ball overlaps both the volume and the first ball, so three pairs are due in
  // this step. The test relies on the volume's pair with "body" going out first; neither pair with
  // "second" may then be heard, by enter or by exit.
  second->Owner().GetTransform().SetPosition({0.3f, 0, 0});
  FixedStep();
  for (const std::string& e : events) EXPECT_EQ(e.find("second"), std::string::npos) << e;
  // Both sides of the one enter that did go out, volume with body.
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(ContactTest, FixedCollidersThatTouchStaySilent) {
  // A volume standing on a floor: neither moves, so neither hears the other.
  auto* floor = Add<BoxCollider>("floor", {0, -1.5f, 0});
  floor->SetSize({10, 1, 10});
  floor->Owner().AddComponent<Recorder>(&events);
  // Lies wholly inside the volume, so the silence cannot come from a near miss: only the lack of a
  // mover explains it.
  auto* fixedBall = Add<SphereCollider>("ball", {0, 0, 0});
  fixedBall->Owner().AddComponent<Recorder>(&events);
  FixedStep();
  EXPECT_TRUE(events.empty());
  // A kinematic body below which the ball sits makes it a mover.
  fixedBall->Owner().SetParent(&body->Owner());
  FixedStep();
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(ContactTest, PartsOfOneBodyDoNotTouchEachOther) {
  SceneObject* child = SceneObject::CreateChild("part", body->Owner());
  // With a default local placement this sphere coincides with its parent's, and the parent is a
  // mover, so belonging to one body is what must keep the pair silent.
  child->AddComponent<SphereCollider>();
  FixedStep();
  EXPECT_TRUE(events.empty());
}

// ---- the pointer through a camera ----

TEST_F(PhysicsTest, PointerRaysReachWorldObjects) {
  Add<BoxCollider>("crate", {0, 0, -5});
  SceneObject* camera = SceneObject::Create("Camera");
  auto* raycaster = camera->AddComponent<PhysicsRaycaster>();
  // A stand-in camera: screen pixels map to x and y, looking down -z.
  raycaster->screenRay = [](const Vector2& p, Vector3& origin, Vector3& direction) {
    origin = Vector3(p.x / 100, p.y / 100, 0);
    direction = Vector3(0, 0, -1);
    return true;
  };
  // Pixel (10, 10) maps to (0.1, 0.1), within the crate's half width of 0.5, and the front face at
  // z = -4.5 gives the distance. Pixel (100, 0) maps to x = 1 and passes beside it.
  auto hits = ui::EventSystem::RaycastAll(Vector2(10, 10));
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject->Name(), "crate");
  EXPECT_NEAR(hits[0].distance, 4.5f, 1e-3f);
  EXPECT_LT(glm::length(hits[0].worldNormal - Vector3(0, 0, 1)), 1e-3f);
  EXPECT_TRUE(ui::EventSystem::RaycastAll(Vector2(100, 0)).empty());
  // Clears bit 0 alone, the layer the crate is on.
  raycaster->eventMask = ~1;
  EXPECT_TRUE(ui::EventSystem::RaycastAll(Vector2(10, 10)).empty());
  raycaster->eventMask = -1;
  raycaster->SetEnabled(false);
  EXPECT_TRUE(ui::EventSystem::RaycastAll(Vector2(10, 10)).empty());
  raycaster->SetEnabled(true);
  // No ray function is left and the object has no camera component, so there is no ray: the
  // raycaster must add nothing and not fail.
  raycaster->screenRay = nullptr;
  EXPECT_TRUE(ui::EventSystem::RaycastAll(Vector2(10, 10)).empty());
}

// A camera looking down -z from the origin; pixels map to x and y a hundredth each.
class FlatCamera : public Component, public ui::CanvasCamera {
 public:
  // The third value is the depth in front of the camera, which ScreenToWorldPoint needs to undo
  // the mapping: (0.1, 0.1, -5) becomes (10, 10, 5) and back again.
  Vector3 WorldToScreenPoint(const Vector3& w) const override {
    return {w.x * 100, w.y * 100, -w.z};
  }
  Vector3 ScreenToWorldPoint(const Vector3& s) const override {
    return {s.x / 100, s.y / 100, -s.z};
  }
  void ScreenPointToRay(const Vector2& p, Vector3& origin, Vector3& direction) const override {
    // The rays are parallel: the pixel shifts the origin, and the direction stays the same.
    origin = Vector3(p.x / 100, p.y / 100, 0);
    direction = Vector3(0, 0, -1);
  }
};

TEST_F(PhysicsTest, TheRayCanComeFromACameraComponent) {
  Add<BoxCollider>("crate", {0, 0, -5});
  SceneObject* cameraObject = SceneObject::Create("Camera");
  auto* camera = cameraObject->AddComponent<FlatCamera>();
  cameraObject->AddComponent<PhysicsRaycaster>();  // finds the camera beside it
  auto hits = ui::EventSystem::RaycastAll(Vector2(10, 10));
  ASSERT_EQ(hits.size(), 1u);
  // No eventCamera was set, so the hit must name the camera found on the raycaster's own object.
  EXPECT_EQ(hits[0].camera.Get(), camera);
  EXPECT_TRUE(ui::EventSystem::RaycastAll(Vector2(100, 0)).empty());
  // A raycaster elsewhere told which camera to use.
  Destroy(cameraObject->GetComponent<PhysicsRaycaster>());
  // Lets the deferred Destroy happen; a surviving raycaster would still add its hit and spoil the
  // checks on the new one.
  Frames(1);
  auto* elsewhere = SceneObject::Create("Input")->AddComponent<PhysicsRaycaster>();
  // A raycaster is a Component but no CanvasCamera, so it must be refused, which leaves the new
  // raycaster without a ray.
  EXPECT_FALSE(elsewhere->UseCamera(*elsewhere));
  EXPECT_TRUE(ui::EventSystem::RaycastAll(Vector2(10, 10)).empty());
  ASSERT_TRUE(elsewhere->UseCamera(*camera));
  EXPECT_EQ(ui::EventSystem::RaycastAll(Vector2(10, 10)).size(), 1u);
  Destroy(cameraObject);
  // The crate is still there, but the raycaster's Ref to the camera now reads null and its own
  // object offers no other.
  Frames(1);
  EXPECT_TRUE(ui::EventSystem::RaycastAll(Vector2(10, 10)).empty());
}

TEST_F(PhysicsTest, SceneFilesSetColliderFields) {
  const TypeInfo* info = TypeRegistry::FindByName("Engine.BoxCollider");
  ASSERT_NE(info, nullptr);
  SceneObject* o = SceneObject::Create("o");
  Component* c = o->AddComponent("Engine.BoxCollider");
  ASSERT_NE(c, nullptr);
  // Calls the registered setter with JSON, so the path from a value in a scene file to the
  // collider is tested without loading a file.
  info->FindField("size")->setter(c, nlohmann::json::array({2, 4, 6}));
  info->FindField("center")->setter(c, nlohmann::json::array({0, 1, 0}));
  info->FindField("isTrigger")->setter(c, true);
  auto* box = static_cast<BoxCollider*>(c);
  EXPECT_EQ(box->size(), Vector3(2, 4, 6));
  EXPECT_EQ(box->center(), Vector3(0, 1, 0));
  EXPECT_TRUE(box->isTrigger());
  // A string where three numbers are due must throw, so that a mistake in a scene file is
  // reported.
  EXPECT_THROW(info->FindField("size")->setter(c, nlohmann::json("big")), std::exception);
  // Checks only that the names are known, which fails if the registering object file is not linked
  // in.
  for (const char* name : {"Engine.SphereCollider", "Engine.CapsuleCollider",
                           "Engine.CharacterController", "Engine.PhysicsRaycaster"})
    EXPECT_NE(TypeRegistry::FindByName(name), nullptr) << name;
}

}  // namespace
}  // namespace engine
