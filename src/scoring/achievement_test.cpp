/*
 * Exercises Achievement by itself: how a score change completes levels, certifies, sets flags and
 * sends messages, and how an achievement reacts to messages from others. SetScoreValue changes the
 * achievement's state at once, while level messages wait on the carrier's bus until Pump delivers
 * them to the fixture's recording listeners. The second fixture goes the other way, putting
 * messages on the bus and counting the handlers that run. Whether achievements are enabled depends
 * on the hub's manager or on an override in the shared Settings, which most tests here use because
 * they have no hub.
 */
#include "scoring/achievement.h"

#include <gtest/gtest.h>

#include <any>
#include <array>
#include <memory>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/settings.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "scoring/achievement_manager.h"
#include "scoring/score.h"
#include "scoring/score_modificator.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using MessageSystem::Message;
using MessageSystem::MessageData;

// A scene with a carrier whose bus records the achievement messages.
class AchievementTest : public testsupport::EngineTest {
 protected:
  // The carrier owns the bus, so it has to exist before the listeners can be registered.
  void SetUp() override {
    EngineTest::SetUp();
    engine::SceneObject::Create("Carrier")->AddComponent<DataCarrier>();
    auto& bus = DataCarrier::Instance().MessageBus();
    bus.Register(Message::Type::ACHIEVEMENT_SCORE_CHANGED, [this](const MessageData& data) {
      // The cast throws if the payload holds any other type, so a recorded entry also proves that
      // the message carried a shared pointer to an achievement.
      scoreChanged.push_back(std::any_cast<std::shared_ptr<Achievement>>(data));
    });
    bus.Register(Message::Type::ACHIEVEMENT_LEVEL_CHANGED, [this](const MessageData& data) {
      auto achievement = std::any_cast<std::shared_ptr<Achievement>>(data);
      levelChanged.push_back(achievement);
      // Read at delivery and stored, because by the time a test looks at the achievement itself it
      // could no longer tell what a listener had seen.
      certifiedWhenDelivered.push_back(achievement->IsCertified());
    });
    bus.Register(Message::Type::SCORE, [this](const MessageData& data) {
      scores.push_back(std::any_cast<std::shared_ptr<ScoreModificator>>(data));
    });
  }
  void TearDown() override {
    if (DataCarrier::Exists()) DataCarrier::Instance().ClearData();
    EngineTest::TearDown();
  }
  // Delivers the queued messages without running an engine frame, so no component is started or
  // updated along the way.
  static void Pump() { DataCarrier::Instance().MessageBus().Update(); }

  // Targets 10, 20, 30; with `levels` < 3 the higher levels have no title and so do not count.
  static std::shared_ptr<Achievement> Make(int levels = 3) {
    // The level scores have fractions on purpose: SendScore adds 0.5 and truncates, so 1.4 gives 1
    // and 2.5 gives 3.
    auto factory = Achievement::Factory::New()
                       .SetSystemName("greeter")
                       .SetTargetScores({10, 20, 30})
                       .SetScores({1.4f, 2.5f, 3})
                       .SetDescriptions({"d1", "d2", "d3"});
    // Only the titles differ by level count. Targets and descriptions are set for all three
    // levels, so a missing title alone is what makes a level not count.
    for (int i = 0; i < levels; ++i) factory.SetTitle(i, "Level " + std::to_string(i + 1));
    return factory.Create();
  }

  std::vector<std::shared_ptr<Achievement>> scoreChanged;
  std::vector<std::shared_ptr<Achievement>> levelChanged;
  std::vector<bool> certifiedWhenDelivered;
  std::vector<std::shared_ptr<ScoreModificator>> scores;
};

// One score to set and the state expected right after it, before any message is delivered.
struct Step {
  float value;
  float score;                    // after the step
  std::array<bool, 3> completed;  // levels one to three
  bool certified;
  // Follows the score and can fall again, unlike the completed flags. After 12 and then 4 it is
  // back at 0, while level one stays completed.
  int currentLevel;
};

// A run of steps on one achievement, with the messages expected over the whole run and not per
// step.
struct ProgressCase {
  const char* label;
  int levels;
  std::vector<Step> steps;
  int scoreMessages;
  int levelMessages;
};

TEST_F(AchievementTest, ScoreChangesCompleteEveryCrossedLevelLowestFirst) {
  // In the first case 15 completes level one, 35 passes 20 and 30 and completes the other two, and
  // 40 is ignored because a certified achievement is frozen: two score messages and three level
  // messages. In the last case 10 reaches the only valid target, so the achievement is certified
  // and its current level goes straight to 3 although levels two and three were not completed.
  const std::vector<ProgressCase> cases = {
      {"one level, then a jump past the highest target completes the rest, then frozen",
       3,
       {{15, 15, {true, false, false}, false, 1},
        {35, 35, {true, true, true}, true, 3},
        {40, 35, {true, true, true}, true, 3}},
       2,
       3},
      {"a jump over two targets completes both, lowest first",
       3,
       {{25, 25, {true, true, false}, false, 2}, {30, 30, {true, true, true}, true, 3}},
       2,
       3},
      {"a jump from nothing past every target completes all three",
       3,
       {{31, 31, {true, true, true}, true, 3}},
       1,
       3},
      {"the same value twice is one change",
       3,
       {{5, 5, {false, false, false}, false, 0}, {5, 5, {false, false, false}, false, 0}},
       1,
       0},
      {"the score may fall; nothing completes twice",
       3,
       {{12, 12, {true, false, false}, false, 1},
        {4, 4, {true, false, false}, false, 0},
        {11, 11, {true, false, false}, false, 1}},
       3,
       1},
      {"reaching a target exactly completes it",
       3,
       {{10, 10, {true, false, false}, false, 1}},
       1,
       1},
      {"with only one valid level its target certifies",
       1,
       {{10, 10, {true, false, false}, true, 3}, {50, 10, {true, false, false}, true, 3}},
       1,
       1},
  };
  for (const ProgressCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The recorders belong to the fixture and outlive a case, so they are emptied first; otherwise
    // the counts would add up across cases.
    scoreChanged.clear();
    levelChanged.clear();
    auto achievement = Make(c.levels);
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.value);
      achievement->SetScoreValue(step.value);
      EXPECT_EQ(achievement->ScoreValue(), step.score);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(achievement->LevelCompleted(i), step.completed[i]) << i;
      EXPECT_EQ(achievement->IsCertified(), step.certified);
      EXPECT_EQ(achievement->CurrentLevel(), step.currentLevel);
    }
    // One delivery after the last step is enough, since the level messages pile up on the bus in
    // the meantime.
    Pump();
    EXPECT_EQ(static_cast<int>(scoreChanged.size()), c.scoreMessages);
    EXPECT_EQ(static_cast<int>(levelChanged.size()), c.levelMessages);
    // The message has to carry this very achievement, compared by pointer, and not a copy with the
    // same values.
    for (const auto& payload : scoreChanged) EXPECT_EQ(payload, achievement);
    for (const auto& payload : levelChanged) EXPECT_EQ(payload, achievement);
  }
}

TEST_F(AchievementTest, LevelMessageIsQueuedSoItsListenersSeeTheCertification) {
  auto achievement = Make();
  // 30 completes all three levels in one call and queues three messages. Nothing has arrived
  // before the pump, and afterwards even the message for level one finds the achievement
  // certified, because the setter had finished by then.
  achievement->SetScoreValue(30);
  EXPECT_TRUE(levelChanged.empty());
  Pump();
  EXPECT_EQ(certifiedWhenDelivered, std::vector<bool>(3, true));
}

// The flags are set by the setter itself, so the test reads them without pumping the bus.
TEST_F(AchievementTest, FlagsFollowTheDirectionOfTheLastChange) {
  auto achievement = Make();
  EXPECT_FALSE(achievement->ScoreChanged());
  achievement->SetScoreValue(3);
  EXPECT_TRUE(achievement->ScoreChanged());
  EXPECT_TRUE(achievement->LastChangePositive());
  EXPECT_FALSE(achievement->LevelChanged());
  // 1 is below the 3 set before, so the last change counts as negative although the score is still
  // above its start.
  achievement->SetScoreValue(1);
  EXPECT_FALSE(achievement->LastChangePositive());
  achievement->SetScoreValue(10);
  EXPECT_TRUE(achievement->LevelChanged());
}

TEST_F(AchievementTest, TargetAndTitlesFollowTheCurrentLevel) {
  auto achievement = Make();
  EXPECT_EQ(achievement->TargetScore(), 10);
  EXPECT_EQ(achievement->Title(), "Level 1");
  // 25 lies between the targets 20 and 30, so the score stands at level two. Target and title
  // describe the level to reach next, the third, while the last title names the one behind it.
  achievement->SetScoreValue(25);
  EXPECT_EQ(achievement->TargetScore(), 30);
  EXPECT_EQ(achievement->Title(), "Level 3");
  // Level two's target is reached although only level one was completed.
  EXPECT_EQ(achievement->LastTitle(), "Level 2");
  // With the top target reached, the last title moves on to the third level.
  achievement->SetScoreValue(30);
  EXPECT_EQ(achievement->LastTitle(), "Level 3");
}

// 12 passes the first target of 10 during creation. The level is completed as soon as Create
// returns, and one score message and one level message already wait on the bus.
TEST_F(AchievementTest, StartScoreIsSetThroughTheSetterAndCanLevelUpAtOnce) {
  auto achievement = Achievement::Factory::New()
                         .SetTitles({"a", "b", "c"})
                         .SetDescriptions({"a", "b", "c"})
                         .SetTargetScores({10, 20, 30})
                         .SetStartScore(12)
                         .Create();
  EXPECT_TRUE(achievement->LevelCompleted(Achievement::LEVEL_ONE));
  Pump();
  EXPECT_EQ(scoreChanged.size(), 1u);
  EXPECT_EQ(levelChanged.size(), 1u);
}

TEST_F(AchievementTest, SendScoreAwardsTheCurrentLevelsScoreOnlyWhileEnabled) {
  auto achievement = Make();
  achievement->SetScoreName("greeting");
  achievement->SendScore();  // neither a hub manager nor the override
  Pump();
  EXPECT_TRUE(scores.empty());

  // This scene has no hub, so the override alone enables achievements from here on.
  Settings::Instance().OverrideAchievementManager = true;
  achievement->SendScore();  // level one: 1.4 + 0.5 truncated
  // Moves the current level from the first to the second, so the next award uses the score of 2.5
  // instead of 1.4.
  achievement->SetScoreValue(15);
  achievement->SendScore();  // level two: 2.5 + 0.5
  Pump();
  ASSERT_EQ(scores.size(), 2u);
  EXPECT_EQ(scores[0]->Score(), Score::GetScoreForName("greeting"));
  EXPECT_EQ(scores[0]->Value(), 1);
  EXPECT_EQ(scores[1]->Value(), 3);

  // An unknown name is reported with a warning and nothing is sent, so the two awards from before
  // remain the only ones.
  achievement->SetScoreName("no_such_score");
  achievement->SendScore();
  Pump();
  EXPECT_EQ(scores.size(), 2u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Could not find score with name"), 1);
}

TEST_F(AchievementTest, EnabledFollowsTheHubsManager) {
  EXPECT_FALSE(Achievement::AchievementsEnabled());
  engine::SceneObject* hubObject = engine::SceneObject::Create("BrisdalSim");
  hubObject->AddComponent<BrisdalSim>();
  // Added after the hub, which has to be there for the manager to register on when it wakes.
  auto* manager = hubObject->AddComponent<AchievementManager>();
  EXPECT_FALSE(Achievement::AchievementsEnabled());  // switched on by its start step
  Frames(1);
  EXPECT_TRUE(Achievement::AchievementsEnabled());
  // Enabling is read from the manager at the time of the call and not remembered, so switching the
  // manager off takes effect immediately.
  manager->SetEnabled(false);
  EXPECT_FALSE(Achievement::AchievementsEnabled());
}

TEST_F(AchievementTest, ToStringGivesKeyScoreAndLevel) {
  auto achievement = Make();
  achievement->SetScoreValue(12.5f);
  // The parts are key, score and current level. 12.5 passes 10 but not 20, so the level is 1.
  EXPECT_EQ(achievement->ToString(), "greeter 12.5 1");
}

// Achievements with handlers that count their calls; enabled through the override setting.
class AchievementListeningTest : public AchievementTest {
 protected:
  void SetUp() override {
    AchievementTest::SetUp();
    Settings::Instance().OverrideAchievementManager = true;
  }
  // Queues and delivers in one go, so the handlers have already run when it returns.
  static void SendOnBus(Message::Type type, MessageData payload) {
    DataCarrier::Instance().MessageBus().SendMessage(type, std::move(payload));
    Pump();
  }
  // The payload wraps a shared pointer to the change, the type that listeners to score messages
  // expect. A null score is allowed and gives a change without a key.
  static MessageData Change(const Score* score, int value) {
    return std::make_shared<ScoreModificator>(score, value, engine::Vector3(0, 0, 0));
  }
};

TEST_F(AchievementListeningTest, ScoreHandlerRunsForItsKeyWhileEnabled) {
  int calls = 0;
  // The variable looks idle but must stay: the listeners end with the achievement, and without
  // this reference no handler would run.
  auto achievement = Achievement::Factory::New()
                         .SetListenForScoreValue("safety")
                         .SetScoreHandler([&](Achievement&) { ++calls; })
                         .Create();
  struct Case {
    const char* label;
    MessageData payload;
    bool enabled;
    int calls;
  };
  // Only a change of the awaited score, sent while achievements are enabled, may reach the
  // handler. The other rows each break one of these conditions.
  const std::vector<Case> cases = {
      {"its key", Change(Score::GetScoreForName("safety"), 2), true, 1},
      {"another key", Change(Score::GetScoreForName("points"), 2), true, 0},
      {"an unknown key", Change(nullptr, 2), true, 0},
      {"not a score change", MessageData(std::string("safety")), true, 0},
      {"its key while disabled", Change(Score::GetScoreForName("safety"), 2), false, 0},
  };
  for (const Case& c : cases) {
    calls = 0;
    // Set anew for each case, because the last one switches achievements off.
    Settings::Instance().OverrideAchievementManager = c.enabled;
    SendOnBus(Message::Type::SCORE, c.payload);
    EXPECT_EQ(calls, c.calls) << c.label;
  }
}

// Tags and handlers are paired by index. The trimmed text equals entries 0 and 2, so both of their
// handlers run in that order. "Greet" differs in case and matches nothing, and "wave" sits at
// index 3, past the three handlers, so it is passed over.
TEST_F(AchievementListeningTest, TrimmedTagRunsTheHandlersOfEveryEqualEntry) {
  std::vector<int> calls;
  auto achievement = Achievement::Factory::New()
                         .SetListenForTagValues({"greet", "smile", "greet", "wave"})
                         .SetTagHandlers({[&](Achievement&) { calls.push_back(0); },
                                          [&](Achievement&) { calls.push_back(1); },
                                          [&](Achievement&) { calls.push_back(2); }})
                         .Create();
  SendOnBus(Message::Type::DIALOG_TAG, std::string("  greet\t"));
  SendOnBus(Message::Type::DIALOG_TAG, std::string("Greet"));
  SendOnBus(Message::Type::DIALOG_TAG, std::string("wave"));  // no handler of that index
  EXPECT_EQ(calls, (std::vector<int>{0, 2}));
  Settings::Instance().OverrideAchievementManager = false;
  // This tag would run handler 1 if achievements were enabled, so an unchanged count shows that
  // tags are ignored while disabled.
  SendOnBus(Message::Type::DIALOG_TAG, std::string("smile"));
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(AchievementListeningTest, MessageHandlersRunWithThePayloadEvenWhileDisabled) {
  // Message handlers do not depend on the enabled state, unlike the score and tag handlers above.
  Settings::Instance().OverrideAchievementManager = false;
  std::vector<std::string> seen;
  auto achievement =
      Achievement::Factory::New()
          .SetListenForMessages({Message::Type::TRIGGER, Message::Type::MISSION_END})
          .SetMessageHandlers(
              {[&](Achievement& a, const MessageData& data) {
                 // A handler may change the score of its own achievement while the bus is still
                 // delivering; the new value is checked at the end.
                 a.SetScoreValue(a.ScoreValue() + 1);
                 seen.push_back("trigger " + std::any_cast<std::string>(data));
               },
               [&](Achievement&, const MessageData&) { seen.push_back("mission end"); }})
          .SetTargetScores({10, 0, 0})
          .Create();
  SendOnBus(Message::Type::TRIGGER, std::string("door"));
  // An empty payload is fine here, since the handler for this message does not look at it.
  SendOnBus(Message::Type::MISSION_END, MessageData());
  EXPECT_EQ(seen, (std::vector<std::string>{"trigger door", "mission end"}));
  EXPECT_EQ(achievement->ScoreValue(), 1);
}

TEST_F(AchievementListeningTest, ListenersLapseWithTheAchievement) {
  int calls = 0;
  auto achievement = Achievement::Factory::New()
                         .SetListenForScoreValue("safety")
                         .SetScoreHandler([&](Achievement&) { ++calls; })
                         .SetListenForMessages({Message::Type::TRIGGER})
                         .SetMessageHandlers({[&](Achievement&, const MessageData&) { ++calls; }})
                         .Create();
  // Drops the only reference. The bus must not keep the achievement alive or call into it
  // afterwards, so neither message below reaches a handler.
  achievement.reset();
  SendOnBus(Message::Type::SCORE, Change(Score::GetScoreForName("safety"), 1));
  SendOnBus(Message::Type::TRIGGER, MessageData());
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace Core
