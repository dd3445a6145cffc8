/*
 * Tests the trigger and collision event holders, first alone and then inside a running scene. A
 * relay component owns both holders and raises their events from physics callbacks, while a
 * logbook component serves as the wired target and records what it was passed. The fixture builds
 * a room from JSON, so wiring goes through the scene loader, and moving a body then drives the
 * contacts. Test types must be registered before a room is built, which SetUp takes care of.
 */
#include "app/trigger_events.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/persistent_call.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_listener.h"
#include "engine/physics/kinematic_body.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

// What a physics event exposer does with the holders: contacts of its object raise their events.
class ContactRelay : public engine::Component, public engine::ContactListener {
 public:
  void OnTriggerEnter(engine::Collider& other) override {
    triggers.OnTriggerEnterEvent().Invoke(&other);
  }
  void OnTriggerExit(engine::Collider& other) override {
    triggers.OnTriggerExitEvent().Invoke(&other);
  }
  void OnCollisionEnter(const engine::Collision& c) override {
    collisions.OnCollisionEnter().Invoke(c);
  }
  void OnCollisionExit(const engine::Collision& c) override {
    collisions.OnCollisionExit().Invoke(c);
  }
  TriggerEvents triggers;
  CollisionEvents collisions;
};

// A target for wired listeners: notes the object each call received.
class Logbook : public engine::Component {
 public:
  std::vector<std::string> lines;
};

void RegisterTestTypes() {
  // The static initialiser runs once per process although SetUp calls this for each test, so no
  // type name is registered twice.
  static const bool registered = [] {
    engine::TypeRegistry::Register<ContactRelay>("Tests.Physics.ContactRelay")
        .Field("triggerEvents",
               [](ContactRelay& r, const nlohmann::json& j) {
                 // The owner's name starts the error path, giving Doorway.triggerEvents for the
                 // room below.
                 r.triggers.SetPersistentListeners(j, r.Owner().Name() + ".triggerEvents");
               })
        .Field("collisionEvents", [](ContactRelay& r, const nlohmann::json& j) {
          r.collisions.SetPersistentListeners(j, r.Owner().Name() + ".collisionEvents");
        });
    engine::TypeRegistry::Register<Logbook>("Tests.Physics.Logbook");
    for (const char* method : {"Entered", "Left"}) {
      PersistentCall::RegisterMethod<Logbook>(
          method, [method](Logbook& book, const engine::Value& v) {
            // A trigger contact passes an object reference and logs the collider's owner, as in
            // "Entered Cook"; a fixed argument is no such reference and logs its text, as in
            // "Entered bump".
            const auto* other = v.TryGet<engine::Ref<engine::Object>>();
            const engine::Object* object = other ? other->Get() : nullptr;
            const auto* collider = dynamic_cast<const engine::Collider*>(object);
            book.lines.push_back(std::string(method) + " " +
                                 (collider ? collider->Owner().Name() : v.ToString()));
          });
    }
    return true;
  }();
  (void)registered;
}

class TriggerEventsTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterTestTypes();
  }
  // A trigger volume at the origin with the relay, a sphere body at x = 10, and a logbook.
  void BuildRoom(bool volumeIsTrigger) {
    // The box reaches 1 from the origin and the sphere has radius 0.5, so along x they touch when
    // the body's centre is within 1.5. It starts at 10, well clear. No onCollisionExit is wired,
    // which the copy test relies on.
    auto doc = nlohmann::json::parse(R"({"objects": [
      {"name": "Doorway", "components": [
        {"type": "Engine.BoxCollider", "fields": {"size": [2, 2, 2], "isTrigger": true}},
        {"type": "Tests.Physics.ContactRelay", "fields": {
          "triggerEvents": {
            "onTriggerEnter": [{"target": {"ref": "Book"}, "component": "Tests.Physics.Logbook",
                                "method": "Entered"}],
            "onTriggerExit": [{"target": {"ref": "Book"}, "component": "Tests.Physics.Logbook",
                               "method": "Left"}]},
          "collisionEvents": {
            "onCollisionEnter": [{"target": {"ref": "Book"}, "component": "Tests.Physics.Logbook",
                                  "method": "Entered", "argument": "bump"}]}}}]},
      {"name": "Cook", "position": [10, 0, 0], "components": [
        {"type": "Engine.SphereCollider", "fields": {"radius": 0.5}},
        {"type": "Engine.KinematicBody"}]},
      {"name": "Book", "components": [{"type": "Tests.Physics.Logbook"}]}]})");
    ASSERT_TRUE(engine::SceneFile::Build(engine::Scenes::CreateScene("Room"), doc, "room.json"));
    // The JSON builds a trigger in either case; the switch happens before a test moves the body,
    // so one document serves both the trigger and the collision tests.
    engine::Scenes::Find("Doorway")->GetComponent<engine::BoxCollider>()->SetIsTrigger(
        volumeIsTrigger);
    relay = engine::Scenes::Find("Doorway")->GetComponent<ContactRelay>();
    book = engine::Scenes::Find("Book")->GetComponent<Logbook>();
    cook = engine::Scenes::Find("Cook");
  }
  void MoveCookTo(const engine::Vector3& p) {
    cook->GetTransform().SetPosition(p);
    // One frame of exactly one fixed step lets physics see the new position, so contact callbacks
    // have run when this returns.
    Frames(1, engine::Time::fixedDeltaTime());
  }

  ContactRelay* relay = nullptr;
  Logbook* book = nullptr;
  engine::SceneObject* cook = nullptr;
};

TEST_F(TriggerEventsTest, EachEventIsMadeOnceOnFirstReadAndKeptApart) {
  TriggerEvents triggers;
  ColliderEvent& enter = triggers.OnTriggerEnterEvent();
  EXPECT_EQ(&triggers.OnTriggerEnterEvent(), &enter);
  EXPECT_NE(&triggers.OnTriggerExitEvent(), &enter);
  // The interface call must reach the same event, or a reader of the base type would subscribe to
  // another one.
  ITriggerEvents& asInterface = triggers;
  EXPECT_EQ(&asInterface.OnTriggerEnterEvent(), &enter);

  CollisionEvents collisions;
  CollisionEvent& hit = collisions.OnCollisionEnter();
  EXPECT_EQ(&collisions.OnCollisionEnter(), &hit);
  EXPECT_NE(&collisions.OnCollisionExit(), &hit);
}

TEST_F(TriggerEventsTest, ACollidersPassageThroughAVolumeReachesWiredAndCodeListeners) {
  BuildRoom(true);
  std::vector<std::string> heard;
  relay->triggers.OnTriggerEnterEvent().AddListener(
      [&](engine::Collider* other) { heard.push_back("enter " + other->Owner().Name()); });
  relay->triggers.OnTriggerExitEvent().AddListener(
      [&](engine::Collider* other) { heard.push_back("exit " + other->Owner().Name()); });

  // At 0.5 the sphere overlaps the box, and at 6 its near edge is 5.5, far beyond the box face at
  // 1, so the three moves make one enter and one exit.
  MoveCookTo({0.5f, 0, 0});
  MoveCookTo({0, 0, 0});  // still inside: nothing new
  MoveCookTo({6, 0, 0});
  EXPECT_EQ(book->lines, (std::vector<std::string>{"Entered Cook", "Left Cook"}));
  EXPECT_EQ(heard, (std::vector<std::string>{"enter Cook", "exit Cook"}));
}

TEST_F(TriggerEventsTest, ACollisionCarriesItsOtherPartyAndContact) {
  BuildRoom(false);
  std::vector<engine::Collision> started, ended;
  relay->collisions.OnCollisionEnter().AddListener(
      [&](engine::Collision c) { started.push_back(c); });
  relay->collisions.OnCollisionExit().AddListener([&](engine::Collision c) { ended.push_back(c); });

  // The sphere's near edge is 1.4 - 0.5 = 0.9, just inside the box face at 1, so contact starts;
  // at 5 it has ended.
  MoveCookTo({1.4f, 0, 0});
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].gameObject, cook);
  EXPECT_EQ(started[0].thisCollider, relay->Owner().GetComponent<engine::BoxCollider>());
  // The wired listener has a fixed argument: it gets that, not the collision.
  EXPECT_EQ(book->lines, std::vector<std::string>{"Entered bump"});
  MoveCookTo({5, 0, 0});
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].gameObject, cook);
}

TEST_F(TriggerEventsTest, ACopyCarriesTheWiredListenersButNotTheCodeOnes) {
  BuildRoom(true);
  int codeCalls = 0;
  relay->triggers.OnTriggerEnterEvent().AddListener([&](engine::Collider*) { ++codeCalls; });
  // Two copies in a row: the first from the relay's live events, the second from a const holder,
  // and the wiring must survive both.
  const TriggerEvents copy(relay->triggers);
  TriggerEvents copied(copy);
  EXPECT_EQ(copied.OnTriggerEnterEvent().GetPersistentEventCount(), 1);
  EXPECT_EQ(copied.OnTriggerEnterEvent().RuntimeListenerCount(), 0);
  EXPECT_EQ(copied.OnTriggerExitEvent().GetPersistentEventCount(), 1);
  // Invoked directly, without moving the body, so the one logbook line can only come from the
  // copy's wired listener.
  copied.OnTriggerEnterEvent().Invoke(cook->GetComponent<engine::Collider>());
  EXPECT_EQ(book->lines, std::vector<std::string>{"Entered Cook"});
  EXPECT_EQ(codeCalls, 0);

  const CollisionEvents collisions(relay->collisions);
  CollisionEvents collisionsCopy(collisions);
  EXPECT_EQ(collisionsCopy.OnCollisionEnter().GetPersistentEventCount(), 1);
  // The room wires no collision exit, so the copied pointer is null and this read makes an empty
  // event.
  EXPECT_EQ(collisionsCopy.OnCollisionExit().GetPersistentEventCount(), 0);
}

TEST_F(TriggerEventsTest, MalformedWiringIsAnErrorNamingWhere) {
  struct Case {
    const char* json;
    const char* error;
  } cases[] = {
      {R"({"onTriggerEntered": []})", "Gate.triggerEvents: there is no event 'onTriggerEntered'"},
      {R"([])", "Gate.triggerEvents: the events must be a JSON object"},
      {R"({"onTriggerExit": 3})", "Gate.triggerEvents.onTriggerExit: wired listeners must be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Clearing the log keeps the count of 1 tied to this case.
    log.Clear();
    TriggerEvents triggers;
    triggers.SetPersistentListeners(nlohmann::json::parse(c.json), "Gate.triggerEvents");
    // The expected text may be just the start of the message, as with the second case, whose full
    // message goes on with "of listener lists".
    EXPECT_EQ(log.Count(engine::LogLevel::Error, c.error), 1);
  }
  CollisionEvents collisions;
  collisions.SetPersistentListeners(nlohmann::json::parse(R"({"onCollisionStay": []})"), "Hull");
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Hull: there is no event 'onCollisionStay'"), 1);
}

}  // namespace
}  // namespace Core
