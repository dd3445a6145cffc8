/*
 * Checks how named messages travel through a tree of three objects, Root, Child and Grandchild,
 * which is built anew for each test. Receivers append to one shared journal, and a test sends a
 * message by name and compares the whole journal, so a missing, extra or misplaced call fails it.
 * Component types and their message names are registered once per process, while the journal is
 * emptied before each test.
 */
#include "engine/core/named_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

// Every receiver writes what it heard into one journal, so the order across objects shows.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

class Bell : public Component {
 public:
  void Ring() { Journal().push_back(Owner().Name() + ":Ring"); }
  void Toll(const Value& times) {
    Journal().push_back(Owner().Name() + ":Toll(" + (times.IsNone() ? "none" : times.ToString()) +
                        ")");
  }
};
// Answers its base's messages through the registered base.
class ShipsBell : public Bell {};
// Registered, but answers nothing.
class Anchor : public Component {};
// Destroys its neighbour while the message is being delivered.
class Saboteur : public Component {
 public:
  // Writes to the journal before destroying the bell, so the entry proves that this receiver ran.
  void Ring() {
    Journal().push_back(Owner().Name() + ":Sabotage");
    if (auto* bell = Owner().GetComponent<Bell>()) DestroyImmediate(bell);
  }
};

void RegisterOnce() {
  // The initializer of the static runs on the first call only, so the SetUp of later tests does
  // not register the same types and names again.
  static bool done = [] {
    TypeRegistry::Register<Bell>("Tests.Messages.Bell");
    NamedMessages::Register<Bell>("Ring", &Bell::Ring);
    NamedMessages::Register<Bell>("Toll", [](Bell& b, const Value& v) { b.Toll(v); });
    TypeRegistry::Register<ShipsBell>("Tests.Messages.ShipsBell").BaseType<Bell>();
    TypeRegistry::Register<Anchor>("Tests.Messages.Anchor");
    TypeRegistry::Register<Saboteur>("Tests.Messages.Saboteur");
    NamedMessages::Register<Saboteur>("Ring", &Saboteur::Ring);
    return true;
  }();
  (void)done;
}

class NamedMessageTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterOnce();
    Journal().clear();
    root = SceneObject::Create("Root");
    // Root's first component answers nothing, so a message has to pass over it to reach the bell.
    root->AddComponent<Anchor>();
    root->AddComponent<Bell>();
    child = SceneObject::CreateChild("Child", *root);
    // No message is registered for ShipsBell itself; Child can answer only through the declared
    // base type.
    child->AddComponent<ShipsBell>();
    grandchild = SceneObject::CreateChild("Grandchild", *child);
    grandchild->AddComponent<Bell>();
  }
  SceneObject* root = nullptr;
  SceneObject* child = nullptr;
  SceneObject* grandchild = nullptr;
};

TEST_F(NamedMessageTest, SendReachesOnlyTheObjectsOwnAnsweringComponents) {
  NamedMessages::Send(*root, "Ring");
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Root:Ring"}));
}

TEST_F(NamedMessageTest, BroadcastReachesDescendantsDepthFirstAndInheritedAnswers) {
  NamedMessages::Broadcast(*root, "Toll", 3);
  EXPECT_EQ(Journal(),
            (std::vector<std::string>{"Root:Toll(3)", "Child:Toll(3)", "Grandchild:Toll(3)"}));
}

TEST_F(NamedMessageTest, AMessageSentWithoutArgumentArrivesWithNone) {
  NamedMessages::Send(*child, "Toll");
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Child:Toll(none)"}));
}

TEST_F(NamedMessageTest, ANameNobodyAnswersDoesNothingAndIsUnknown) {
  NamedMessages::Broadcast(*root, "Capsize", 1);
  EXPECT_TRUE(Journal().empty());
  EXPECT_FALSE(NamedMessages::IsKnown("Capsize"));
  EXPECT_TRUE(NamedMessages::IsKnown("Ring"));
}

TEST_F(NamedMessageTest, InactiveObjectsAndTheirDescendantsReceiveNothing) {
  // Only Child is switched off, yet Grandchild, whose own flag is untouched, must stay silent too.
  child->SetActive(false);
  NamedMessages::Broadcast(*root, "Ring");
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Root:Ring"}));
}

TEST_F(NamedMessageTest, AComponentDestroyedByAnEarlierReceiverIsSkipped) {
  SceneObject* deck = SceneObject::Create("Deck");
  // The saboteur is added before the bell, so it receives first and the bell is gone when its turn
  // would come.
  deck->AddComponent<Saboteur>();
  deck->AddComponent<Bell>();
  NamedMessages::Send(*deck, "Ring");
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Deck:Sabotage"}));
}

}  // namespace
}  // namespace engine
