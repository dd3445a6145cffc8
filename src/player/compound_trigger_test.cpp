/*
 * Tests the compound trigger in two ways: by calling the handlers directly, and by moving a
 * kinematic sphere through real trigger boxes. The fixture's listeners write raised events into
 * one list, which the tests compare in order, while counts come from containedColliders and
 * messages from the fixture's log. Build makes the whole layout and can run again within a test
 * once the old objects are destroyed.
 */
#include "player/compound_trigger.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/kinematic_body.h"
#include "player/trigger_event_pipe.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/flag_filter.h"

namespace Core {
namespace {

using testsupport::FlagFilter;

// A compound trigger "Doorways" with two overlapping trigger parts; a kinematic body "Learner"
// stands far away. Raised events are written to `events` as "enter X" / "exit X".
class CompoundTriggerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Build();
  }
  void Build() {
    events.clear();
    root = engine::SceneObject::Create("Doorways");
    // The compound trigger has to be on the root before the parts are added, because a part looks
    // upward for its owner in Awake, which has run by the time AddComponent returns.
    compound = root->AddComponent<CompoundTrigger>();
    // The boxes are 2 wide and centred on x = -0.5 and x = 0.5, so they span -1.5 to 0.5 and -0.5
    // to 1.5 and overlap between -0.5 and 0.5.
    partA = AddPart("PortDoor", {-0.5f, 0, 0});
    partB = AddPart("StarboardDoor", {0.5f, 0, 0});
    Record(*compound, "");
    body = MakeBody("Learner");
  }
  CompoundTriggerPart* AddPart(const std::string& name, const engine::Vector3& at) {
    engine::SceneObject* o = engine::SceneObject::CreateChild(name, *root);
    o->GetTransform().SetPosition(at);
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->SetSize({2, 2, 2});
    box->SetIsTrigger(true);
    return o->AddComponent<CompoundTriggerPart>();
  }
  engine::SphereCollider* MakeBody(const std::string& name) {
    engine::SceneObject* o = engine::SceneObject::Create(name);
    // Far outside both boxes, so making a body raises no event.
    o->GetTransform().SetPosition({20, 0, 0});
    auto* sphere = o->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(0.3f);
    o->AddComponent<engine::KinematicBody>();
    return sphere;
  }
  // The prefix tells several sources apart within the one list, which keeps the order between them
  // visible.
  void Record(TriggerEventSource& source, const std::string& prefix) {
    source.OnTriggerEnterEvent().AddListener([this, prefix](engine::Collider* c) {
      events.push_back(prefix + "enter " + c->Owner().Name());
    });
    source.OnTriggerExitEvent().AddListener([this, prefix](engine::Collider* c) {
      events.push_back(prefix + "exit " + c->Owner().Name());
    });
  }
  // Asking about an unknown collider adds it with a count of 0. A later unmatched exit would then
  // take the "Unexpected collider exit" branch, so ask only where that does not matter.
  int Count(engine::Collider& c) { return compound->containedColliders[c.InstanceId()]; }
  void MoveBody(const engine::Vector3& p) {
    body->Owner().GetTransform().SetPosition(p);
    // One frame as long as a fixed step lets physics notice the new position before the test looks
    // at the events.
    Frames(1, engine::Time::fixedDeltaTime());
  }
  using Events = std::vector<std::string>;

  engine::SceneObject* root = nullptr;
  CompoundTrigger* compound = nullptr;
  CompoundTriggerPart* partA = nullptr;
  CompoundTriggerPart* partB = nullptr;
  engine::SphereCollider* body = nullptr;
  Events events;
};

TEST_F(CompoundTriggerTest, OverlappingPartsActAsOneVolume) {
  // The count goes 1, 2, 1, 0 over these four calls, and just the first and the last of them raise
  // an event.
  partA->OnTriggerEnter(*body);
  partB->OnTriggerEnter(*body);
  EXPECT_EQ(events, Events{"enter Learner"});
  EXPECT_EQ(Count(*body), 2);
  partA->OnTriggerExit(*body);
  EXPECT_EQ(events, Events{"enter Learner"}) << "still inside the other part";
  partB->OnTriggerExit(*body);
  EXPECT_EQ(events, (Events{"enter Learner", "exit Learner"}));
  EXPECT_EQ(Count(*body), 0);
}

TEST_F(CompoundTriggerTest, WalkingThroughBothDoorwaysRaisesOneEnterAndOneExit) {
  // The sphere's radius is 0.3. At x = -1.2 it reaches from -1.5 to -0.9, short of the starboard
  // box's edge at -0.5; at 0 it lies within the overlap; at 1.2 it starts at 0.9, past the port
  // box's edge at 0.5.
  MoveBody({-1.2f, 0, 0});  // in the port doorway only
  MoveBody({0, 0, 0});      // in both
  MoveBody({1.2f, 0, 0});   // in the starboard doorway only
  EXPECT_EQ(events, Events{"enter Learner"});
  MoveBody({20, 0, 0});
  EXPECT_EQ(events, (Events{"enter Learner", "exit Learner"}));
}

// Who counts: the player test wins over the filter, on entering and on leaving alike.
TEST_F(CompoundTriggerTest, PlayerTestAndFilterDecideWhoCounts) {
  struct Case {
    const char* tag;
    bool onlyPlayer;
    bool useFilter;
    bool filterAllows;
    bool counts;
  };
  // The telling rows set the two tests against each other: the second has an allowing filter but
  // the wrong tag and is refused, and the fourth has a refusing filter switched on but the Player
  // tag and still counts. The first shows that a refusing filter is ignored while useFilter is
  // off.
  const Case cases[] = {
      {"Untagged", false, false, false, true}, {"Untagged", true, false, true, false},
      {"Player", true, false, true, true},     {"Player", true, true, false, true},
      {"Untagged", false, true, false, false}, {"Untagged", false, true, true, true},
  };
  auto* filter = root->AddComponent<FlagFilter>();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    // A new body for each case brings its own instance id, so no count is carried over from the
    // case before.
    engine::SphereCollider* other = MakeBody("Other" + std::to_string(n++));
    other->Owner().SetTag(c.tag);
    compound->onlyTriggeredByPlayer = c.onlyPlayer;
    compound->useFilter = c.useFilter;
    compound->filter = filter;
    filter->allows = c.filterAllows;
    events.clear();
    // A collider that counts gives an entry and an exit, so two events. One that does not is
    // dropped before its count is looked up, so its exit is not logged as unmatched either.
    compound->OnTriggerEnter(*other);
    compound->OnTriggerExit(*other);
    EXPECT_EQ(events.size(), c.counts ? 2u : 0u);
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << "no exit went unmatched";
}

TEST_F(CompoundTriggerTest, UnmatchedExitsNeverTakeTheCountBelowZero) {
  // No count exists yet, so this exit logs both messages, is raised, and leaves an entry at 0.
  compound->OnTriggerExit(*body);
  EXPECT_EQ(events, Events{"exit Learner"}) << "the first unmatched exit is raised once";
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "that never entered this compound collider"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Collider that never entered: Learner"), 1);
  EXPECT_EQ(Count(*body), 0);

  events.clear();
  // The entry at 0 now exists, so this exit takes the other branch: one error and no event.
  compound->OnTriggerExit(*body);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Unexpected collider exit"), 1);
  EXPECT_EQ(Count(*body), 0);

  // From 0 the count rises to 1 and the entry is raised. Had the two exits brought it to -2, this
  // entry would have made it -1 and gone unheard.
  compound->OnTriggerEnter(*body);
  EXPECT_EQ(events, Events{"enter Learner"}) << "the next entry still counts";
  EXPECT_EQ(Count(*body), 1);
}

TEST_F(CompoundTriggerTest, PipeHearsEachEntryAndExitWithTheCompoundsObject) {
  // The pipe belongs on the body's object, since that is where the compound trigger looks for it.
  // Its events come right after the compound trigger's own.
  auto* pipe = body->Owner().AddComponent<TriggerEventPipe>();
  Record(*pipe, "pipe ");
  partA->OnTriggerEnter(*body);
  partB->OnTriggerEnter(*body);
  partA->OnTriggerExit(*body);
  partB->OnTriggerExit(*body);
  EXPECT_EQ(events,
            (Events{"enter Learner", "pipe enter Learner", "exit Learner", "pipe exit Learner"}));
  pipe->isDebugEnabled = true;
  // The count is back at 0 after the exits above, so this direct entry is raised again and reaches
  // the pipe.
  compound->OnTriggerEnter(*body);
  EXPECT_TRUE(log.Contains("TriggerEventPipe.OnTriggerEnter(Learner) [Event Origin: Doorways]"));
}

TEST_F(CompoundTriggerTest, PartWithoutOwnerLogsAndForwardsNothing) {
  // This object has neither a parent nor a compound trigger of its own, so the search in Awake
  // runs out and logs the error.
  engine::SceneObject* loose = engine::SceneObject::Create("Loose");
  auto* part = loose->AddComponent<CompoundTriggerPart>();
  EXPECT_FALSE(part->isValid);
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "Compound triggers must be childed under an component implementing "
                      "ICompoundTrigger"),
            1);
  part->OnTriggerEnter(*body);
  EXPECT_TRUE(
      log.Contains("Loose.CompoundTriggerPart.ITriggerEventHandler.OnTriggerEnter(Learner) "
                   "CompoundTriggerPart not valid!"));
  EXPECT_TRUE(events.empty());
}

TEST_F(CompoundTriggerTest, DisabledPartStillForwards) {
  // The handler checks its owner, not its own enabled flag, so a contact that reaches a disabled
  // part is passed on.
  partA->SetEnabled(false);
  partA->isDebugEnabled = true;
  partA->OnTriggerEnter(*body);
  EXPECT_EQ(events, Events{"enter Learner"});
  EXPECT_TRUE(
      log.Contains("PortDoor.CompoundTriggerPart.ITriggerEventHandler.OnTriggerEnter(Learner)"));
}

// Whatever way a part or the collider inside goes away, the compound volume sees the collider
// leave, once, and sees it enter again when it comes back.
TEST_F(CompoundTriggerTest, PartOrColliderGoingAwayEndsTheCount) {
  struct Case {
    const char* name;
    std::function<void()> leave;
  };
  // The actions capture the fixture, not the objects, so each one reaches the partA and body that
  // the latest Build made.
  const Case cases[] = {
      {"part collider disabled",
       [this] { partA->Owner().GetComponent<engine::BoxCollider>()->SetEnabled(false); }},
      {"part object deactivated", [this] { partA->Owner().SetActive(false); }},
      {"part object destroyed", [this] { engine::Destroy(&partA->Owner()); }},
      {"part component destroyed", [this] { engine::Destroy(partA); }},
      {"collider inside deactivated", [this] { body->Owner().SetActive(false); }},
      {"collider inside destroyed", [this] { engine::Destroy(&body->Owner()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    partB->Owner().SetActive(false);  // only the port doorway is in play
    MoveBody({-1.2f, 0, 0});
    events.clear();
    // Taken before the action runs, because the last case destroys the body's object. The
    // reference then tells the clean-up below whether there is still a body to destroy.
    const engine::Ref<engine::SphereCollider> held(body);
    c.leave();
    Frames(1, 0.001f);  // deferred destroys take effect
    // Two further physics steps give a second exit the chance to show up, for instance from a
    // destroyed part that has already sent its exits.
    Frames(2, engine::Time::fixedDeltaTime());
    EXPECT_EQ(events, Events{"exit Learner"});
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    // Back to a fresh layout for the next case.
    engine::DestroyImmediate(root);
    if (held) engine::DestroyImmediate(&body->Owner());
    Build();
  }
}

}  // namespace
}  // namespace Core
