#include "game/shell/tolvan_score_and_tag_tracker.h"

#include <gtest/gtest.h>

#include "characters/character.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace {

class TrackerTest : public testsupport::EngineTest {};

TEST_F(TrackerTest, GameTagsAreComparedInLowerCase) {
  auto& tracker = TolvanScoreAndTagTracker::Instance();
  EXPECT_FALSE(tracker.HasGameTag(""));
  tracker.recordedGameTags = {"checked_passage_plan"};
  EXPECT_TRUE(tracker.HasGameTag("Checked_Passage_Plan"));
  EXPECT_FALSE(tracker.HasGameTag("checked"));
}

TEST_F(TrackerTest, RelationsByCharacterObjectName) {
  engine::Scene& scene = engine::Scenes::CreateScene("Game");
  auto* captain = engine::SceneObject::Create("Captain", &scene)->AddComponent<Core::Character>();
  auto& tracker = TolvanScoreAndTagTracker::Instance();
  tracker.charactersAndRealtions.push_back({engine::Ref<Core::Character>(captain), -3});
  EXPECT_EQ(tracker.GetCharacterRelation("Captain"), -3);
  EXPECT_EQ(tracker.GetCharacterRelation("captain"), std::nullopt);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Charcter captain not found"), 1);
}

}  // namespace
