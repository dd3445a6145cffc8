/*
 * Checks the tracker by direct calls and through the message bus. Direct tests take the tracker
 * from Instance() and need no carrier. Bus tests call StartedTracker first, then send tags and run
 * a frame before reading the result. Relation tests add their characters through AddCharacter. The
 * table tests run all rows on one tracker, so each row first puts the state back to a known start.
 */
#include "game/shell/tolvan_score_and_tag_tracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/data_carrier.h"
#include "characters/character.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace {

using Core::MessageSystem::Message;
using Tags = std::vector<std::string>;

class TrackerTest : public testsupport::EngineTest {
 protected:
  // Tests without a bus never create a carrier, hence the test for one. Its data is cleared while
  // the engine fixture is still up.
  void TearDown() override {
    if (Core::DataCarrier::Exists()) Core::DataCarrier::Instance().ClearData();
    EngineTest::TearDown();
  }

  // A game scene holding the carrier and a started tracker, as the hub scene does.
  TolvanScoreAndTagTracker& StartedTracker() {
    engine::Scene& scene = engine::Scenes::CreateScene("Game");
    // The carrier has to exist before the frame below, because the tracker's OnStart registers on
    // the carrier's bus.
    engine::SceneObject::Create("Carrier", &scene)->AddComponent<Core::DataCarrier>();
    auto* tracker =
        engine::SceneObject::Create("Tracker", &scene)->AddComponent<TolvanScoreAndTagTracker>();
    // This frame lets OnStart run; a tag sent earlier would find no listener of the tracker.
    Frames(1);
    return *tracker;
  }

  static void SendTag(const std::string& tag) {
    // The payload has to be a std::string, as the handler ignores other types.
    Core::DataCarrier::Instance().MessageBus().SendMessage(
        Message(Message::Type::DIALOG_TAG, std::string(tag)));
  }

  // The object's name is what the tracker's lookup compares, so `name` is the key for later
  // relation calls. The entry is added by hand, and adding a name twice gives two entries.
  Core::Character& AddCharacter(const std::string& name, std::int32_t relation = 0) {
    if (!scene_) scene_ = &engine::Scenes::CreateScene("Cast");
    auto* character = engine::SceneObject::Create(name, scene_)->AddComponent<Core::Character>();
    TolvanScoreAndTagTracker::Instance().charactersAndRealtions.push_back(
        {engine::Ref<Core::Character>(character), relation});
    return *character;
  }

 private:
  // Null until the first AddCharacter, which creates the scene that later characters share.
  engine::Scene* scene_ = nullptr;
};

TEST_F(TrackerTest, GameTagsAreComparedInLowerCase) {
  auto& tracker = TolvanScoreAndTagTracker::Instance();
  EXPECT_FALSE(tracker.HasGameTag(""));
  tracker.recordedGameTags = {"checked_passage_plan"};
  EXPECT_TRUE(tracker.HasGameTag("Checked_Passage_Plan"));
  // "checked" is only the beginning of the stored tag, and tags match as a whole.
  EXPECT_FALSE(tracker.HasGameTag("checked"));
}

// Each row runs its calls on an empty tracker, in order.
TEST_F(TrackerTest, SettingAndRemovingFollowTheCaseRules) {
  enum Op { Set, Remove };
  struct Case {
    const char* name;
    std::vector<std::pair<Op, std::string>> calls;
    Tags expected;
  };
  const Case cases[] = {
      {"same word twice in mixed case keeps one entry",
       {{Set, "Trusted"}, {Set, "TRUSTED"}, {Set, "trusted"}},
       {"trusted"}},
      {"order of recording is kept", {{Set, "b"}, {Set, "A"}, {Set, "c"}}, {"b", "a", "c"}},
      {"removal lower-cases its argument", {{Set, "late"}, {Remove, "LATE"}}, {}},
      {"removing an unrecorded tag changes nothing", {{Set, "one"}, {Remove, "two"}}, {"one"}},
      {"removing from an empty list changes nothing", {{Remove, "one"}}, {}},
      {"the empty text is a tag of its own", {{Set, ""}, {Set, "x"}}, {"", "x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& tracker = TolvanScoreAndTagTracker::Instance();
    // The instance carries over from row to row, so its list is emptied before each one.
    tracker.SetRecordedGameTags({});
    for (const auto& [op, tag] : c.calls) {
      if (op == Set) {
        tracker.SetGameTag(tag);
      } else {
        tracker.RemoveGameTag(tag);
      }
    }
    EXPECT_EQ(tracker.RecordedGameTags(), c.expected);
  }
}

TEST_F(TrackerTest, RemovalTakesOnlyTheFirstOfRestoredDuplicates) {
  // Restored savegames may hold a tag twice; one removal leaves the other.
  auto& tracker = TolvanScoreAndTagTracker::Instance();
  // SetRecordedGameTags takes the list as it is, which is how a duplicate gets in; SetGameTag
  // would refuse the second "met".
  tracker.SetRecordedGameTags({"met", "x", "met"});
  tracker.RemoveGameTag("Met");
  EXPECT_EQ(tracker.RecordedGameTags(), (Tags{"x", "met"}));
  EXPECT_TRUE(tracker.HasGameTag("MET"));
}

TEST_F(TrackerTest, SubTagIsTheTextAfterTheLastColon) {
  // Case is kept here, since lower-casing happens only when a tag is recorded or removed. A text
  // without a colon comes back whole, and one that ends in a colon gives the empty text.
  const std::pair<std::string, std::string> cases[] = {
      {"addgametag:Trusted", "Trusted"},
      {"AddGameTag:chapter:LookoutTrusted", "LookoutTrusted"},
      {"addgametag", "addgametag"},
      {"addgametag:", ""},
      {":", ""},
      {"", ""},
  };
  for (const auto& [tag, expected] : cases) {
    EXPECT_EQ(TolvanScoreAndTagTracker::GetSubTag(tag), expected) << tag;
  }
}

// Each row sends its dialog tags on the bus to a tracker that already holds "old".
TEST_F(TrackerTest, DialogTagsRecordAndRemoveThroughTheBus) {
  struct Case {
    const char* name;
    Tags sent;
    Tags expected;
  };
  // The first row runs the full path: the marker is found despite its capitals, the text after the
  // second colon is taken, and it is stored in lower case behind "old". "gametag:new" changes
  // nothing because "gametag" alone is neither marker.
  const Case cases[] = {
      {"marker in capitals, two colons",
       {"ADDGAMETAG:x:LookoutTrusted"},
       {"old", "lookouttrusted"}},
      {"marker anywhere in the tag", {"npc_addGameTag:late"}, {"old", "late"}},
      {"marker without a colon records itself", {"addgametag"}, {"old", "addgametag"}},
      {"marker and nothing after the colon", {"addgametag:"}, {"old", ""}},
      {"removal in another case", {"RemoveGameTag:a:OLD"}, {}},
      {"record then remove", {"addgametag:Seen", "removegametag:SEEN"}, {"old"}},
      {"other tags are ignored", {"track:seen", "gametag:new", "player"}, {"old"}},
      // Both markers: recording is tested first.
      {"add wins over remove", {"removegametag_addgametag:z"}, {"old", "z"}},
  };
  auto& tracker = StartedTracker();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tracker.SetRecordedGameTags({"old"});
    // All tags of a row are sent before the single frame, so the row that records and then removes
    // "seen" also needs them handled in the order of sending.
    for (const std::string& tag : c.sent) SendTag(tag);
    Frames(1);
    EXPECT_EQ(tracker.RecordedGameTags(), c.expected);
  }
}

TEST_F(TrackerTest, NonTextPayloadsAreIgnored) {
  auto& tracker = StartedTracker();
  // The number 42 makes the handler's cast to text fail, and it returns before touching the list.
  Core::DataCarrier::Instance().MessageBus().SendMessage(Message(Message::Type::DIALOG_TAG, 42));
  Frames(1);
  EXPECT_TRUE(tracker.RecordedGameTags().empty());
}

TEST_F(TrackerTest, DestroyedTrackerStopsListening) {
  auto& tracker = StartedTracker();
  auto& bus = Core::DataCarrier::Instance().MessageBus();
  // The count is compared with its earlier value and not with zero, so other listeners for the
  // same message type do not disturb the test.
  const std::size_t before = bus.Listeners().ListenerCount(Message::Type::DIALOG_TAG);
  ASSERT_GE(before, 1u);
  engine::Destroy(&tracker);
  // The destruction gets a frame to take effect, so that the tag below is sent after the tracker
  // has unregistered.
  Frames(1);
  SendTag("addgametag:late");
  Frames(1);
  EXPECT_EQ(bus.Listeners().ListenerCount(Message::Type::DIALOG_TAG), before - 1);
  EXPECT_FALSE(TolvanScoreAndTagTracker::Exists());
}

TEST_F(TrackerTest, RelationsByCharacterObjectName) {
  AddCharacter("Captain", -3);
  auto& tracker = TolvanScoreAndTagTracker::Instance();
  EXPECT_EQ(tracker.GetCharacterRelation("Captain"), -3);
  // Names are compared exactly, unlike tags, so "captain" does not find "Captain". The failed
  // lookup gives no value and one error line.
  EXPECT_EQ(tracker.GetCharacterRelation("captain"), std::nullopt);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Charcter captain not found"), 1);
}

// Each row starts from Captain 1 and CO 0.
TEST_F(TrackerTest, RelationChangesAreSignedAndPerCharacter) {
  struct Case {
    const char* name;
    // Lambdas that capture nothing convert to this plain function pointer, and the pointer's
    // parameter type fixes their `auto&`. Each step therefore gets the tracker passed in.
    void (*apply)(TolvanScoreAndTagTracker&);
    std::int32_t captain;
    std::int32_t co;
  };
  const Case cases[] = {
      {"change of -2 on 1 gives -1", [](auto& t) { t.ChangeCharacterRelationBy("Captain", -2); },
       -1, 0},
      {"changes add up",
       [](auto& t) {
         t.ChangeCharacterRelationBy("CO", 3);
         t.ChangeCharacterRelationBy("CO", 4);
       },
       1, 7},
      {"set replaces the value", [](auto& t) { t.SetCharacterRelation("CO", -9); }, 1, -9},
      {"unknown name changes nobody",
       [](auto& t) {
         t.ChangeCharacterRelationBy("Bosun", 5);
         t.SetCharacterRelation("co", 5);
       },
       1, 0},
  };
  AddCharacter("Captain");
  AddCharacter("CO");
  auto& tracker = TolvanScoreAndTagTracker::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set, not changed by an amount, so every row starts from 1 and 0 whatever the row before
    // left. The first row then gives 1 - 2 = -1, the second 3 + 4 = 7.
    tracker.SetCharacterRelation("Captain", 1);
    tracker.SetCharacterRelation("CO", 0);
    c.apply(tracker);
    EXPECT_EQ(tracker.GetCharacterRelation("Captain"), c.captain);
    EXPECT_EQ(tracker.GetCharacterRelation("CO"), c.co);
  }
  // One line each for "Bosun" and "co" shows that both the change and the set log a miss, and that
  // neither adds an entry for the unknown name.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Charcter Bosun not found"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Charcter co not found"), 1);
}

// With two entries named "CO" the lookup stops at the first and gives 4. Once that character's
// object is destroyed and a frame has passed, the search goes on to the second and gives 8.
TEST_F(TrackerTest, FirstEntryOfANameWinsAndDestroyedCharactersAreSkipped) {
  Core::Character& gone = AddCharacter("CO", 4);
  AddCharacter("CO", 8);
  auto& tracker = TolvanScoreAndTagTracker::Instance();
  EXPECT_EQ(tracker.GetCharacterRelation("CO"), 4);
  engine::Destroy(&gone.Owner());
  Frames(1);
  EXPECT_EQ(tracker.GetCharacterRelation("CO"), 8);
}

}  // namespace
