/*
 * Builds small scenes from JSON and sends messages over the carrier's bus to see which
 * achievements earn points. One test follows running totals through a series of messages, and the
 * others cover hooks that cannot work, absent or unreadable documents, and malformed hook lists.
 * The fixture supplies the document as text through the mediator, and Build runs the frame in
 * which the setup starts, so changes to the language or document must come before Build.
 */
#include "game/shell/tolvan_achievement_setup.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/data_carrier.h"
#include "app/js_mediator.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/resources/resources.h"
#include "scoring/achievement.h"
#include "scoring/achievement_manager.h"
#include "scoring/score.h"
#include "scoring/score_modificator.h"
#include "tests/support/engine_fixture.h"

namespace {

using Core::MessageSystem::Message;
using Core::MessageSystem::MessageData;

// Three achievements with English and Norwegian titles; "helm" is hooked by no scene below.
const char* const kDocument = R"(<Achievements>
  <Achievement><SystemName>lookout</SystemName>
    <Level><Score>1</Score><TargetScore>10</TargetScore>
      <Title><english>Watchful</english><norwegian>Våken</norwegian></Title>
      <Description><english>Spot a hazard</english><norwegian>Se en fare</norwegian></Description>
    </Level>
    <Level><Score>1</Score><TargetScore>20</TargetScore>
      <Title><english>Sharp-eyed</english><norwegian>Skarpsynt</norwegian></Title>
      <Description><english>Spot two</english><norwegian>Se to</norwegian></Description>
    </Level>
  </Achievement>
  <Achievement><SystemName>knots</SystemName>
    <Level><Score>1</Score><TargetScore>4</TargetScore>
      <Title><english>Knotter</english><norwegian>Knuter</norwegian></Title>
      <Description><english>Tie a bowline</english><norwegian>Slå en pålstek</norwegian></Description>
    </Level>
  </Achievement>
  <Achievement><SystemName>helm</SystemName>
    <Level><Score>1</Score><TargetScore>5</TargetScore>
      <Title><english>Helmsman</english><norwegian>Rorgjenger</norwegian></Title>
      <Description><english>Hold a course</english><norwegian>Hold kursen</norwegian></Description>
    </Level>
  </Achievement>
</Achievements>)";

// A scene built from its file description, as the app builds the galley: the carrier, the hub and
// an "Achievements" object holding the manager (unless left out) and the setup with `hooks`.
class AchievementSetupTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    log.Clear();  // the cases that run in turn each start with an empty log
    // Kept because the content root is shared state; TearDown puts it back for other tests.
    previousRoot_ = engine::Resources::ContentRoot();
    engine::Resources::SetContentRoot(dir_.path());  // holds no module documents
    Core::JSMediator::ResetToDefaults();
    Core::JSMediator::SetAchievements(std::string(kDocument));
  }
  void TearDown() override {
    // A carrier may not exist yet: the tests that loop over cases call TearDown before their first
    // Build.
    if (Core::DataCarrier::Exists()) Core::DataCarrier::Instance().ClearData();
    Core::JSMediator::ResetToDefaults();
    engine::Resources::SetContentRoot(previousRoot_);
    EngineTest::TearDown();
  }

  // Returns the manager on the "Achievements" object, or null when it was left out. The setup then
  // has only the hub to ask.
  Core::AchievementManager* Build(const nlohmann::json& hooks, bool withManager = true) {
    nlohmann::json components = nlohmann::json::array();
    if (withManager) components.push_back({{"type", "Core.AchievementManager"}});
    components.push_back({{"type", "TolvanAchievementSetup"}, {"fields", {{"hooks", hooks}}}});
    const nlohmann::json scene = {
        {"objects",
         {{{"name", "Carrier"}, {"components", {{{"type", "Core.DataCarrier"}}}}},
          {{"name", "BrisdalSim"}, {"components", {{{"type", "Core.BrisdalSim"}}}}},
          {{"name", "Achievements"}, {"components", components}}}}};
    // Expected to succeed even with a malformed hook list, since a bad field is logged and does
    // not stop the scene.
    EXPECT_TRUE(engine::SceneFile::Build(engine::Scenes::CreateScene("Deck"), scene, "deck.json"));
    Frames(1);
    engine::SceneObject* object = engine::Scenes::Find("Achievements");
    return object ? object->GetComponent<Core::AchievementManager>() : nullptr;
  }

  static void Send(Message::Type type, MessageData payload) {
    Core::DataCarrier::Instance().MessageBus().SendMessage(type, std::move(payload));
    // Updating the bus at once delivers the message, so totals can be checked right after Send
    // without running a frame.
    Core::DataCarrier::Instance().MessageBus().Update();
  }
  static MessageData Score(const std::string& key, int value) {
    // The payload must be exactly a shared_ptr to ScoreModificator, as the handler's any_cast
    // accepts no other type.
    return std::make_shared<Core::ScoreModificator>(Core::Score::GetScoreForName(key), value,
                                                    engine::Vector3(0, 0, 0));
  }
  // As a reaction sends it: its key and its transform.
  static MessageData Trigger(const std::string& key) {
    // The second element stays empty because the handler reads only the first.
    return Core::MessageSystem::ObjectArray{std::any(key), std::any()};
  }
  static float ScoreOf(const Core::AchievementManager& manager, const std::string& key) {
    auto achievement = manager.GetAchievementBySystemName(key);
    // -1 marks an achievement that was not added, which a total of 0 could not show.
    return achievement ? achievement->ScoreValue() : -1;
  }

  testsupport::TempDir dir_;
  std::filesystem::path previousRoot_;
};

TEST_F(AchievementSetupTest, EveryAchievementOfTheDocumentIsAddedWithTheHooksOfTheScene) {
  Core::JSMediator::SetLanguage("Norwegian");  // compared in lower case
  // The last hook names both a tag and a trigger, so it can earn its 0.5 in two ways.
  Core::AchievementManager* manager = Build(R"([
    {"achievement": "lookout", "score": "safety", "points": 4},
    {"achievement": "lookout", "score": "inspection", "points": 1},
    {"achievement": "knots", "tag": "bowline", "points": 3},
    {"achievement": "knots", "tag": "hitch", "trigger": "rope_locker", "points": 0.5}
  ])"_json);
  ASSERT_NE(manager, nullptr);
  std::vector<std::string> keys;
  for (const auto& achievement : manager->GetAchievements())
    keys.push_back(achievement->SystemName());
  // "helm" is present although no hook names it: the document alone decides what is added.
  EXPECT_EQ(keys, (std::vector<std::string>{"lookout", "knots", "helm"})) << "document order";
  EXPECT_EQ(manager->GetAchievementBySystemName("lookout")->Title(), "Våken");

  struct Step {
    const char* label;
    Message::Type type;
    MessageData payload;
    // Totals after the step, not what the step adds.
    float lookout, knots;
  };
  // "lookout" gets 4 and then 1, the points of its hooks and not the values of the scores. "knots"
  // goes 3, 3.5, 4. These sums are exact in a float, so they can be compared with ==.
  const Step steps[] = {
      {"its score key", Message::Type::SCORE, Score("safety", 2), 4, 0},
      {"a penalty of that key earns nothing", Message::Type::SCORE, Score("safety", -1), 4, 0},
      {"nor does a change of 0", Message::Type::SCORE, Score("safety", 0), 4, 0},
      {"its second score key", Message::Type::SCORE, Score("inspection", 1), 5, 0},
      {"a key nobody hooked", Message::Type::SCORE, Score("points", 3), 5, 0},
      {"a score of no kind", Message::Type::SCORE, Score("", 3), 5, 0},
      {"a tag", Message::Type::DIALOG_TAG, std::string("bowline"), 5, 3},
      {"the second tag of the same achievement", Message::Type::DIALOG_TAG, std::string("hitch"), 5,
       3.5f},
      {"a tag nobody hooked", Message::Type::DIALOG_TAG, std::string("safety"), 5, 3.5f},
      {"its trigger", Message::Type::TRIGGER, Trigger("rope_locker"), 5, 4},
      {"another trigger", Message::Type::TRIGGER, Trigger("galley_door"), 5, 4},
      {"a trigger without a key", Message::Type::TRIGGER, Core::MessageSystem::ObjectArray{}, 5, 4},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    Send(step.type, step.payload);
    EXPECT_EQ(ScoreOf(*manager, "lookout"), step.lookout);
    EXPECT_EQ(ScoreOf(*manager, "knots"), step.knots);
  }
  EXPECT_EQ(ScoreOf(*manager, "helm"), 0) << "added without handlers";
  // The total of 4 just reaches the target score of the first level.
  EXPECT_TRUE(manager->GetAchievementBySystemName("knots")->LevelCompleted(0));
  // An achievement without hooks is no reason for a warning, so "helm" causes none.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "TolvanAchievementSetup"), 0);

  // Switched off (as the storyline does while it restores a state), no hook earns anything.
  manager->SetEnabled(false);
  // All three messages earned points above; now the totals must stay at 5 and 4. For scores and
  // triggers this rests on the handlers' own test of the enabled state.
  Send(Message::Type::SCORE, Score("safety", 2));
  Send(Message::Type::DIALOG_TAG, std::string("bowline"));
  Send(Message::Type::TRIGGER, Trigger("rope_locker"));
  EXPECT_EQ(ScoreOf(*manager, "lookout"), 5);
  EXPECT_EQ(ScoreOf(*manager, "knots"), 4);
}

// Each hook that could never raise its achievement is named; the sound ones still work.
TEST_F(AchievementSetupTest, HooksThatCannotWorkAreNamedAndTheOthersStillWork) {
  struct Case {
    const char* label;
    nlohmann::json hook;
    const char* warning;
  };
  // Each warning comes from a different place: the pass over all hooks in Start, the score lookup,
  // and the test for a hook that names nothing to hear.
  const std::vector<Case> cases = {
      {"an achievement the document lacks",
       {{"achievement", "anchor"}, {"score", "safety"}},
       "has no achievement anchor"},
      {"a score key no score has",
       {{"achievement", "knots"}, {"score", "no_such_score"}},
       "no score is keyed no_such_score"},
      {"no score, tag or trigger", {{"achievement", "helm"}}, "names no score, tag or trigger"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Gives each case a fresh scene inside one test. The test framework has already called SetUp
    // once and will call TearDown at the end, so the pair must run in this order to stay balanced.
    TearDown();
    SetUp();
    Core::AchievementManager* manager = Build(nlohmann::json::array(
        {{{"achievement", "lookout"}, {"score", "safety"}, {"points", 2}}, c.hook}));
    ASSERT_NE(manager, nullptr);
    // Exactly one, so a faulty hook is not reported for every achievement in the document.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, c.warning), 1);
    // A faulty hook does not keep any achievement from being added, not even the one it names.
    EXPECT_EQ(manager->GetAchievements().size(), 3u);
    Send(Message::Type::SCORE, Score("safety", 1));
    EXPECT_EQ(ScoreOf(*manager, "lookout"), 2);
  }
}

// Whatever is wrong, it is said in the log and the scene keeps running, without achievements.
TEST_F(AchievementSetupTest, WithoutAReadableDocumentOrAManagerTheSceneRunsOn) {
  struct Case {
    const char* label;
    std::optional<std::string> hosted;  // none: the module's resource, which does not exist
    bool withManager;
    const char* error;
  };
  // The first three texts are not the setup's own messages, which are checked separately below;
  // the last one is. The final case has a good document, so only the manager is at fault.
  const std::vector<Case> cases = {
      {"no document", std::nullopt, true, "Could not load Achievements"},
      {"a malformed document",
       "<Achievements><Achievement><SystemName>x</SystemName><Level><Score>many</Score>", true,
       "the session's achievements"},
      {"not XML at all", "{\"achievements\": []}", true, "the session's achievements"},
      {"no manager", std::string(kDocument), false, "no achievement manager"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TearDown();
    SetUp();
    // Replaces the good document that SetUp installed, and must come before Build because the
    // setup reads it as it starts.
    Core::JSMediator::SetAchievements(c.hosted);
    Core::AchievementManager* manager =
        Build(R"([{"achievement": "lookout", "score": "safety"}])"_json, c.withManager);
    EXPECT_GE(log.Count(engine::LogLevel::Error, c.error), 1);
    if (c.withManager) {
      ASSERT_NE(manager, nullptr);
      EXPECT_TRUE(manager->GetAchievements().empty());
      // The setup adds one message of its own to whatever was logged about the document.
      EXPECT_EQ(log.Count(engine::LogLevel::Error, "runs without achievements"), 1);
    }
    // Nothing was added that could hear this score; sending it and running on shows that the scene
    // still handles messages without an exception.
    Send(Message::Type::SCORE, Score("safety", 1));
    Frames(3);
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0);
  }
}

TEST_F(AchievementSetupTest, AMalformedHookListIsNamedByTheSceneLoader) {
  struct Case {
    const char* label;
    nlohmann::json hooks;
  };
  // Each case fails in another way: at() finds no member, the explicit array test throws, and
  // value() meets a string where a number belongs.
  const std::vector<Case> cases = {
      {"a hook without its achievement", R"([{"score": "safety"}])"_json},
      {"not a list", R"({"achievement": "lookout"})"_json},
      {"points that are no number", R"([{"achievement": "lookout", "points": "ten"}])"_json},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TearDown();
    SetUp();
    Core::AchievementManager* manager = Build(c.hooks);
    // One error per list, naming both the field and the component, so a scene's author can find
    // the entry.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "field 'hooks' of TolvanAchievementSetup"), 1);
    ASSERT_NE(manager, nullptr);
    // The list stays empty after the throw, yet the setup still starts and adds all three.
    EXPECT_EQ(manager->GetAchievements().size(), 3u) << "built without hooks";
  }
}

}  // namespace
