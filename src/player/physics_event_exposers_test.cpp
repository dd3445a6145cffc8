/*
 * Checks which contacts the two exposers pass on and what they log when they hold one back. The
 * tests call the contact handlers directly instead of moving bodies through the physics, so the
 * outcome turns on the exposer's settings and the other object's tag. Listeners wired in SetUp
 * append a verb and the other object's name to one shared `events` list, so a single comparison
 * checks both the kind and the order of events. The list keeps growing until a test clears it.
 */
#include "player/physics_event_exposers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/flag_filter.h"

namespace Core {
namespace {

using testsupport::FlagFilter;

// An exposer of each kind on a "Hatch" with a trigger box; "Cook" is the other party.
class PhysicsEventExposersTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    hatch = engine::SceneObject::Create("Hatch");
    hatch->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    triggers = hatch->AddComponent<TriggerEventExposer>();
    collisions = hatch->AddComponent<CollisionEventExposer>();
    filter = hatch->AddComponent<FlagFilter>();
    cook = engine::SceneObject::Create("Cook")->AddComponent<engine::SphereCollider>();
    triggers->TriggerEvents().OnTriggerEnterEvent().AddListener(
        [this](engine::Collider* c) { events.push_back("enter " + c->Owner().Name()); });
    triggers->TriggerEvents().OnTriggerExitEvent().AddListener(
        [this](engine::Collider* c) { events.push_back("exit " + c->Owner().Name()); });
    collisions->CollisionEvents().OnCollisionEnter().AddListener(
        [this](engine::Collision c) { events.push_back("hit " + c.gameObject->Name()); });
    collisions->CollisionEvents().OnCollisionExit().AddListener(
        [this](engine::Collision c) { events.push_back("part " + c.gameObject->Name()); });
  }
  // A contact reduced to the other collider and its object. The collision listeners dereference
  // `gameObject` for the name, so it must be set.
  engine::Collision Hit() const {
    engine::Collision c;
    c.collider = cook;
    c.gameObject = &cook->Owner();
    return c;
  }
  using Events = std::vector<std::string>;
  engine::SceneObject* hatch = nullptr;
  TriggerEventExposer* triggers = nullptr;
  CollisionEventExposer* collisions = nullptr;
  FlagFilter* filter = nullptr;
  engine::SphereCollider* cook = nullptr;
  Events events;
};

TEST_F(PhysicsEventExposersTest, TriggerExposerRaisesOnlyWhileEnabled) {
  triggers->OnTriggerEnter(*cook);
  triggers->OnTriggerExit(*cook);
  EXPECT_EQ(events, (Events{"enter Cook", "exit Cook"}));
  events.clear();
  triggers->SetEnabled(false);
  triggers->OnTriggerEnter(*cook);
  EXPECT_TRUE(events.empty());
}

TEST_F(PhysicsEventExposersTest, TriggerExposerExclusionsAndTheirDebugLines) {
  struct Case {
    const char* tag;
    bool onlyPlayer;
    bool useFilter;
    bool allows;
    const char* line;  // null: raised
  };
  // Row one is refused by its tag although the filter would allow it. Row two passes on its tag
  // while the filter refuses, which shows that the filter has no say in player-only mode. Row four
  // passes with a refusing filter because `useFilter` is off.
  const Case cases[] = {
      {"Untagged", true, false, true,
       "TriggerEventExposer::OnTriggerEnter(Cook) Object excluded is not player"},
      {"Player", true, true, false, nullptr},
      {"Untagged", false, true, false,
       "TriggerEventExposer::OnTriggerEnter(Cook) Object excluded by filter"},
      {"Untagged", false, false, false, nullptr},
  };
  triggers->isDebugEnabled = true;
  triggers->filter = filter;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line ? c.line : "raised");
    // Both records are emptied for each row: rows two and four expect the same event and log line,
    // so leftovers from row two would let row four pass without raising anything.
    events.clear();
    log.Clear();
    cook->Owner().SetTag(c.tag);
    triggers->onlyTriggeredByPlayer = c.onlyPlayer;
    triggers->useFilter = c.useFilter;
    filter->allows = c.allows;
    triggers->OnTriggerEnter(*cook);
    if (c.line) {
      EXPECT_TRUE(events.empty());
      EXPECT_TRUE(log.Contains(c.line));
    } else {
      EXPECT_EQ(events, Events{"enter Cook"});
      EXPECT_TRUE(log.Contains("Hatch::OnTriggerEnter(Cook)"));
    }
  }
}

TEST_F(PhysicsEventExposersTest, TriggerExposerWithoutTriggerColliderSaysSoAndWorks) {
  engine::SceneObject* plain = engine::SceneObject::Create("Plain");
  plain->AddComponent<engine::BoxCollider>();
  auto* exposer = plain->AddComponent<TriggerEventExposer>();
  int raised = 0;
  exposer->TriggerEvents().OnTriggerEnterEvent().AddListener([&](engine::Collider*) { ++raised; });
  // The error comes from Start, which runs in this first frame, so the count is taken after it and
  // again after the contact.
  Frames(1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "No collider configured as trigger on object"), 1);
  exposer->OnTriggerEnter(*cook);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "No collider configured"), 1) << "once, at start";
}

// Being disabled silences the trigger exposer but not this one, so the first half expects both
// events from a disabled component. It stays disabled for the second half, where the refusing
// filter alone stops the exit.
TEST_F(PhysicsEventExposersTest, CollisionExposerForwardsWhenDisabledAndHonoursItsFilter) {
  collisions->SetEnabled(false);
  collisions->OnCollisionEnter(Hit());
  collisions->OnCollisionExit(Hit());
  EXPECT_EQ(events, (Events{"hit Cook", "part Cook"}));
  events.clear();
  collisions->isDebugEnabled = true;
  collisions->useFilter = true;
  collisions->filter = filter;
  filter->allows = false;
  collisions->OnCollisionExit(Hit());
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(
      log.Contains("Core.CollisionEventExposer::OnCollisionExit(Cook) Object excluded by filter"));
}

}  // namespace
}  // namespace Core
