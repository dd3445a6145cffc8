/*
 * Checks what a Reaction does when it is switched on or off and when it fires. Make() puts a fresh
 * Reaction on a new object, the tests call it directly or through wired calls, and the outcome is
 * read in two places: on the object itself, which is told inside Trigged(), and in the fixture's
 * list of fired messages, which fills when the message bus is pumped. Tests that need Start() to
 * have run therefore run a frame first.
 */
#include "player/reaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/event_proxy.h"
#include "app/persistent_call.h"
#include "engine/core/named_message.h"
#include "engine/core/scene_object.h"
#include "player/reaction_fixture.h"
#include "tests/support/wired_call.h"

namespace Core {
namespace {

using Keys = std::vector<std::string>;

// Counts the notice its object hears when a reaction on it fires.
class NoticeCounter : public engine::Component {
 public:
  void Heard() { ++heard; }
  int heard = 0;
};

// Runs during static initialisation, so the handler is registered before the first test creates a
// counter.
const bool kNoticeRegistered = [] {
  engine::NamedMessages::Register<NoticeCounter>(Reaction::kTriggedNotice, &NoticeCounter::Heard);
  return true;
}();

class PlainReactionTest : public ReactionTest {
 protected:
  // Each call adds another "Door" to the scene and points object_ at the newest, so looped tests
  // compare against the current round's object. No frame runs here, which leaves Start() still to
  // come.
  Reaction* Make(const std::string& key) {
    object_ = engine::SceneObject::Create("Door", scene_);
    auto* reaction = object_->AddComponent<Reaction>();
    reaction->_key = key;
    return reaction;
  }
  engine::SceneObject* object_ = nullptr;
};

TEST_F(PlainReactionTest, StartAppliesListenAtStart) {
  for (bool listenAtStart : {false, true}) {
    SCOPED_TRACE(listenAtStart);
    Reaction* reaction = Make("door");
    reaction->listenAtStart = listenAtStart;
    // Listening is first set to the opposite value, so a Start() that left it alone would fail in
    // both rounds.
    reaction->SetListen(!listenAtStart);
    Frames(1);
    EXPECT_EQ(reaction->Listen(), listenAtStart);
  }
}

TEST_F(PlainReactionTest, SceneWiringSwitchesListeningThroughItsProperty) {
  Reaction* reaction = Make("hatch");
  Frames(1);
  ASSERT_FALSE(reaction->Listen());
  for (bool on : {true, false, true}) {
    PersistentCall call = testsupport::WiredCall("Door", "Core.Reaction", "Listen", on);
    call.Invoke(engine::Value());
    EXPECT_EQ(reaction->Listen(), on);
  }
}

TEST_F(PlainReactionTest, FiringPublishesTheKeyAndTransformAtTheNextPump) {
  struct Case {
    const char* name;
    std::string key;
    std::string keyOverride;
    std::string published;
  };
  const std::vector<Case> cases = {
      {"own key", "door", "", "door"},
      {"an override wins", "door", "hatch", "hatch"},
      {"no key publishes an empty element", "", "", "<none>"},
      {"an override without own key", "", "hatch", "hatch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reaction* reaction = Make(c.key);
    reaction->Trigged(c.keyOverride);
    EXPECT_TRUE(fired.empty()) << "listeners hear it at the pump, not during the call";
    DataCarrier::Instance().MessageBus().Update();
    // The pump must run before `fired` is read. Delivered() below has to leave the list empty, or
    // the next round would find two entries instead of one.
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].transform, &object_->GetTransform());
    EXPECT_EQ(Delivered(), Keys{c.published});
  }
}

TEST_F(PlainReactionTest, FiringEndsListeningUnlessAlwaysActive) {
  for (bool alwaysActive : {false, true}) {
    SCOPED_TRACE(alwaysActive);
    Reaction* reaction = Make("door");
    reaction->alwaysActive = alwaysActive;
    // Without this the round with alwaysActive false could pass on a reaction that was not
    // listening to begin with.
    reaction->SetListen(true);
    reaction->Trigged("");
    EXPECT_EQ(reaction->Listen(), alwaysActive);
  }
}

TEST_F(PlainReactionTest, TheObjectHearsTheNoticeBeforeTheBusDoes) {
  Reaction* reaction = Make("door");
  auto* counter = object_->AddComponent<NoticeCounter>();
  auto* elsewhere = engine::SceneObject::Create("Wall", scene_)->AddComponent<NoticeCounter>();
  reaction->Trigged("");
  // Read before the bus is pumped: the notice has already arrived when Trigged() returns.
  EXPECT_EQ(counter->heard, 1);
  EXPECT_EQ(elsewhere->heard, 0) << "only the reaction's own object is told";
  EXPECT_EQ(Delivered(), Keys{"door"});
}

// An event proxy on the reaction's object fires with every firing, and only with those: the
// scene wires what follows a firing to the object itself.
TEST_F(PlainReactionTest, AnEventProxyOnTheObjectFiresWithTheReaction) {
  Reaction* reaction = Make("alarm");
  auto* proxy = object_->AddComponent<EventProxy>();
  auto* elsewhere = engine::SceneObject::Create("Wall", scene_)->AddComponent<EventProxy>();
  // This local `fired` hides the fixture's message list of the same name.
  int fired = 0, firedElsewhere = 0;
  proxy->AddEventHandler([&fired] { ++fired; });
  elsewhere->AddEventHandler([&firedElsewhere] { ++firedElsewhere; });
  reaction->SetListen(true);
  Frames(1);
  EXPECT_EQ(fired, 0) << "listening is not firing";
  reaction->Trigged("");
  reaction->Trigged("override");
  EXPECT_EQ(fired, 2);
  EXPECT_EQ(firedElsewhere, 0);
  EXPECT_EQ(Delivered(), (Keys{"alarm", "override"}));
}

}  // namespace
}  // namespace Core
