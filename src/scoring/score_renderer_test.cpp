/*
 * Drives a ScoreRenderer directly, with no manager and no score view, and checks when a pending
 * change is committed and what goes out on the message bus. The fixture puts a data carrier in the
 * scene, collects announcements from its bus, and steps game time in quarter seconds while
 * updating the readout itself. Announcements are queued, so a test that reads them runs a frame
 * first.
 */
#include "scoring/score_renderer.h"

#include <gtest/gtest.h>

#include <any>
#include <utility>
#include <vector>

#include "app/data_carrier.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using MessageSystem::Message;
using MessageSystem::MessageData;

// Quarter seconds add up exactly, so due times can be hit on the frame.
constexpr float kDt = 0.25f;

class ScoreRendererTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::SceneObject::Create("Carrier")->AddComponent<DataCarrier>();
    auto& bus = DataCarrier::Instance().MessageBus();
    for (auto type : {Message::Type::POSITIVE_SCORE_RECIEVED,
                      Message::Type::NEGATIVE_SCORE_RECIEVED, Message::Type::ZERO_SCORE_RECIEVED}) {
      bus.Register(type, [this, type](const MessageData& data) {
        // any_cast throws unless the payload is exactly an int, so this pins the payload type as
        // well as the value.
        announced.emplace_back(type, std::any_cast<int>(data));
      });
    }
  }
  void TearDown() override {
    // Done before the engine teardown, while the carrier can still be there; Exists is asked first
    // so that Instance is not called without one.
    if (DataCarrier::Exists()) DataCarrier::Instance().ClearData();
    EngineTest::TearDown();
  }
  // Steps until the game time reaches `seconds`, updating the readout once per frame as its
  // manager would.
  void RunUntil(ScoreRenderer& renderer, double seconds) {
    // The time is tested before each step, so the last frame lands exactly on `seconds` when that
    // is a multiple of kDt: from 0 to 2 takes eight frames.
    while (engine::Time::time() < seconds) {
      Frames(1, kDt);
      renderer.Update();
    }
  }

  std::vector<std::pair<Message::Type, int>> announced;
};

TEST_F(ScoreRendererTest, SecondChangeCommitsTheFirstAndWaitsItsOwnFiveSeconds) {
  ScoreRenderer renderer(nullptr, "points", false);
  renderer.SetScoreModificator(3);
  EXPECT_EQ(renderer.TimeToUpdate(), 5.0);
  RunUntil(renderer, 2);
  EXPECT_EQ(renderer.CommittedScore(), 0);
  // At 2 s this commits the 3 and moves the due time to 2 + 5 = 7.
  renderer.SetScoreModificator(4);
  EXPECT_EQ(renderer.CommittedScore(), 3);
  EXPECT_EQ(renderer.PendingScore(), 4);
  EXPECT_EQ(renderer.ScoreModificator(), 7);

  RunUntil(renderer, 7);  // due exactly now: only a later time commits
  EXPECT_EQ(renderer.PendingScore(), 4);
  RunUntil(renderer, 7.25);
  EXPECT_EQ(renderer.CommittedScore(), 7);
  EXPECT_EQ(renderer.PendingScore(), 0);
  EXPECT_EQ(renderer.TimeToUpdate(), 0);
  EXPECT_EQ(renderer.ScoreModificator(), 7);
}

TEST_F(ScoreRendererTest, ChangeOfZeroAnnouncesNothingButCommitsAndRestartsTheWait) {
  ScoreRenderer renderer(nullptr, "points", false);
  renderer.SetScoreModificator(-2);
  RunUntil(renderer, 1);
  renderer.SetScoreModificator(0);
  EXPECT_EQ(renderer.CommittedScore(), -2);
  EXPECT_EQ(renderer.PendingScore(), 0);
  // The change of 0 came at 1 s, so the wait restarts: 1 + 5 = 6.
  EXPECT_EQ(renderer.TimeToUpdate(), 6.0);
  Frames(1, kDt);  // pump the bus
  EXPECT_EQ(
      announced,
      (std::vector<std::pair<Message::Type, int>>{{Message::Type::NEGATIVE_SCORE_RECIEVED, -2}}));
}

TEST_F(ScoreRendererTest, SignOfEachChangeIsAnnouncedWithItsValue) {
  ScoreRenderer renderer(nullptr, "points", false);
  for (int value : {5, -1, 0, 2}) renderer.SetScoreModificator(value);
  Frames(1, kDt);
  EXPECT_EQ(announced, (std::vector<std::pair<Message::Type, int>>{
                           {Message::Type::POSITIVE_SCORE_RECIEVED, 5},
                           {Message::Type::NEGATIVE_SCORE_RECIEVED, -1},
                           {Message::Type::POSITIVE_SCORE_RECIEVED, 2}}));
  // Each change commits the one before it: 5, then 5 - 1 = 4, then 4 + 0 = 4, with the last 2
  // still pending.
  EXPECT_EQ(renderer.ScoreModificator(), 6);
}

TEST_F(ScoreRendererTest, SetScoreKeepsThePendingChange) {
  ScoreRenderer renderer(nullptr, "points", false);
  renderer.SetScoreModificator(4);
  renderer.SetScore(10);
  EXPECT_EQ(renderer.ScoreModificator(), 14);
  // Due at 5, so the first frame that commits is 5.25: 10 + 4 = 14.
  RunUntil(renderer, 5.25);
  EXPECT_EQ(renderer.CommittedScore(), 14);
}

TEST_F(ScoreRendererTest, WithoutScoreViewConstructionWarnsAndInitializeDoesNot) {
  ScoreRenderer made(nullptr, "points", true);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                      "ScorePanel is not present in scene! Scores will not be rendered!"),
            1);
  ScoreRenderer initialized;
  initialized.SetInterval(1);
  initialized.Initialize(nullptr, "safety", nullptr, {3, 4});
  EXPECT_EQ(initialized.Name(), "safety");
  // Initialize puts the interval back to its default, so the 1 set before it is lost; a custom
  // interval has to be set afterwards.
  EXPECT_EQ(initialized.Interval(), ScoreRenderer::kDefaultInterval);
  EXPECT_EQ(initialized.Position(), engine::Vector2(3, 4));
  // Still the one warning from constructing `made`.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "ScorePanel"), 1);
}

}  // namespace
}  // namespace Core
