/*
 * Drives the spawner in quarter-second frames and checks when requests become texts, how long
 * those live and what happens to requests that cannot be shown. The first fixture works outside
 * conversations; the second starts a real one, so that the cooldown applies by itself. Neither
 * gives the panel object a panel component, so placement, movement and fading stay out of these
 * tests and only queueing, timing and the direct colour are at work.
 */
#include "ui/widgets/combat_text_spawner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "tests/support/dialog_runner_fixture.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

// A quarter is exact in binary floating point, so sums of frames hit whole lifetimes without
// rounding error.
constexpr float kDt = 0.25f;

// A spawner as its panel configures it: template, panel object, the panel's 0.8 s cooldown.
class CombatTextSpawnerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    templateObject_ = engine::SceneObject::Create("CombatText");
    templateObject_->AddComponent<engine::ui::Text>();
    templateObject_->SetActive(false);
    panel_ = engine::SceneObject::Create("CombatTextPanel");
    // The spawner sits on the panel object itself, so destroying panel_ takes the spawner with it.
    spawner_ = panel_->AddComponent<CombatTextSpawner>();
    spawner_->combatTextTemplate = templateObject_;
    spawner_->combatTextPanel = panel_;
    spawner_->spawnCooldown = 0.8f;
  }
  // Returns the number of the frame, counted from 1, in which each new text appeared. It watches
  // the list grow, so no text may expire during the run: over 12 frames the oldest ages 11 x 0.25
  // = 2.75 s, just under the default 3 s.
  std::vector<int> SpawnFrames(int frames) {
    std::vector<int> out;
    std::size_t shown = spawner_->SpawnedCombatTexts().size();
    for (int frame = 1; frame <= frames; ++frame) {
      Frames(1, kDt);
      for (std::size_t n = spawner_->SpawnedCombatTexts().size(); shown < n; ++shown)
        out.push_back(frame);
    }
    return out;
  }

  engine::SceneObject* templateObject_ = nullptr;
  engine::SceneObject* panel_ = nullptr;
  CombatTextSpawner* spawner_ = nullptr;
};

TEST_F(CombatTextSpawnerTest, OutsideConversationsOneTextPerFrameElsePacedByTheCooldown) {
  struct Case {
    const char* label;
    bool onlyInDialogs;
    std::vector<int> frames;
  };
  // 0.8 s in quarter-second frames: four frames count it down, the fifth spawns.
  const std::vector<Case> cases = {
      {"cooldown only in conversations", true, {1, 2, 3}},
      {"cooldown always", false, {1, 6, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Empties the list so that texts from the previous case cannot expire during the count.
    spawner_->HideAll();
    // Four frames make a full second, enough to run down a cooldown of 0.8 s left by an earlier
    // case.
    Frames(4, kDt);
    spawner_->onlyUseCooldownInDialogs = c.onlyInDialogs;
    // All three are queued before the first frame, so the gaps between them come from the spawner
    // alone.
    for (int i = 0; i < 3; ++i) spawner_->SpawnText("t", i);
    EXPECT_EQ(SpawnFrames(12), c.frames);
  }
}

TEST_F(CombatTextSpawnerTest, ShownTextCarriesItsTextAndLivesTheFadeOutTime) {
  spawner_->fadeOutTime = 2;  // an exact number of quarter seconds
  spawner_->SpawnText("Trust", -2);
  Frames(1, kDt);
  ASSERT_EQ(spawner_->SpawnedCombatTexts().size(), 1u);
  const auto& shown = spawner_->SpawnedCombatTexts().front();
  EXPECT_TRUE(shown.negativeScore);
  // The reference to the entry dies when the entry is popped, so the clone is tracked through a
  // Ref of its own.
  engine::Ref<engine::SceneObject> clone = shown.clone;
  EXPECT_EQ(clone->GetComponent<engine::ui::Text>()->text(), "Trust (-2)");
  EXPECT_EQ(clone->Parent(), panel_);
  EXPECT_TRUE(clone->activeSelf());
  // Each frame takes 0.25 / 2 = 0.125, so eight bring the remaining time from 1 to exactly 0, and
  // a text is removed just below 0.
  Frames(8, kDt);  // 2 s: used up exactly, not yet past
  EXPECT_TRUE(clone);
  Frames(1, kDt);
  EXPECT_FALSE(clone);
  EXPECT_TRUE(spawner_->SpawnedCombatTexts().empty());
}

TEST_F(CombatTextSpawnerTest, RequestsTakeTheirLocationFromTheFormUsed) {
  const engine::Color blue(0, 0, 1, 1);
  spawner_->spawnPos = TextSpawnLocation::LeftOnScreen;
  spawner_->SpawnText("a");
  spawner_->SpawnText("b", 2, blue);
  spawner_->SpawnTextAt("c", 1, TextSpawnLocation::AboveMouse, blue);
  spawner_->SpawnTextAt("d", 1, engine::Vector2(10, 20));
  // Inspected before any frame runs, while the four requests are still in the queue in the order
  // they were made.
  const auto& pending = spawner_->PendingCombatTexts();
  ASSERT_EQ(pending.size(), 4u);
  EXPECT_EQ(pending[0].SpawnLocation(), TextSpawnLocation::LeftOnScreen);
  EXPECT_EQ(pending[1].SpawnLocation(), TextSpawnLocation::CenterScreen);
  EXPECT_EQ(pending[1].OverrideColor(), blue);
  EXPECT_EQ(pending[2].SpawnLocation(), TextSpawnLocation::AboveMouse);
  EXPECT_EQ(pending[3].ScreenPosition(), engine::Vector2(10, 20));
  // One text per frame outside conversations: the first frame shows "a", the second "b", which is
  // therefore entry 1 and carries the blue.
  Frames(2, kDt);
  EXPECT_EQ(spawner_->SpawnedCombatTexts()[1].clone->GetComponent<engine::ui::Text>()->color(),
            blue);
}

TEST_F(CombatTextSpawnerTest, HideAllRemovesShownTextsAndKeepsWaitingOnes) {
  spawner_->onlyUseCooldownInDialogs = false;
  spawner_->SpawnText("one", 1);
  spawner_->SpawnText("two", 1);
  // Shows "one" and starts the 0.8 s cooldown, which keeps "two" waiting.
  Frames(1, kDt);
  engine::Ref<engine::SceneObject> clone = spawner_->SpawnedCombatTexts().at(0).clone;
  spawner_->HideAll();
  EXPECT_TRUE(spawner_->SpawnedCombatTexts().empty());
  EXPECT_EQ(spawner_->PendingCombatTexts().size(), 1u);
  // The clone is checked after a further frame, so the test holds whether destruction acts at once
  // or at the end of a frame.
  Frames(1, kDt);
  EXPECT_FALSE(clone);
}

TEST_F(CombatTextSpawnerTest, UnconfiguredSpawnerKeepsRequestsQueued) {
  // Removes the configured spawner first, so that Instance yields one with no template.
  engine::DestroyImmediate(panel_);
  CombatTextSpawner& fresh = CombatTextSpawner::Instance();
  fresh.SpawnText("waiting", 3);
  Frames(5, kDt);
  EXPECT_EQ(fresh.PendingCombatTexts().size(), 1u);
  EXPECT_TRUE(fresh.SpawnedCombatTexts().empty());
}

TEST_F(CombatTextSpawnerTest, ARequestWhosePanelWentMeanwhileIsDroppedNotOrphaned) {
  engine::SceneObject* otherPanel = engine::SceneObject::Create("OtherPanel");
  // A separate object, because destroying panel_ would remove the spawner under test as well.
  spawner_->combatTextPanel = otherPanel;
  spawner_->onlyUseCooldownInDialogs = false;
  spawner_->SpawnText("late", 1);
  // Leaves the spawner's reference set but dead, which differs from a panel that was never set:
  // the latter would still get its text shown.
  engine::DestroyImmediate(otherPanel);
  Frames(1, kDt);
  EXPECT_TRUE(spawner_->SpawnedCombatTexts().empty());
  EXPECT_TRUE(spawner_->PendingCombatTexts().empty());
  // An orphaned clone would be found in the scene under this name.
  EXPECT_EQ(engine::Scenes::Find("CombatText(Clone)"), nullptr);
  EXPECT_TRUE(log.Contains("Combat text panel is gone!"));
}

// A running conversation: the Captain's line waits for the learner's answer.
class CombatTextInConversationTest : public testsupport::DialogRunnerTest {
 protected:
  // onlyUseCooldownInDialogs keeps its default of true, so any pacing seen here proves that the
  // conversation was noticed. The template has no label and no panel is set; the spawner copes
  // with both, and timing is what counts.
  void SetUp() override {
    DialogRunnerTest::SetUp();
    engine::SceneObject* templateObject = engine::SceneObject::Create("CombatText");
    templateObject->SetActive(false);
    spawner_ = engine::SceneObject::Create("CombatTextPanel")->AddComponent<CombatTextSpawner>();
    spawner_->combatTextTemplate = templateObject;
    spawner_->spawnCooldown = 0.75f;  // whole quarter seconds
    Character* captain = Npc("Captain");
    AddDialog(
        "<Dialog id=\"1\"><Name>1_Talk</Name><Roots><DialogNode id=\"1\" player=\"false\">"
        "<NPC name=\"Captain\" gender=\"Male\"/><LanguageSpecifications>"
        "<LanguageSpecification language=\"english\"><Phrase>Ready?</Phrase>"
        "</LanguageSpecification></LanguageSpecifications><Children>"
        "<DialogNode id=\"2\" player=\"true\"><NPC name=\"Captain\" gender=\"Male\"/>"
        "<LanguageSpecifications><LanguageSpecification language=\"english\">"
        "<Phrase>Yes.</Phrase></LanguageSpecification></LanguageSpecifications></DialogNode>"
        "<DialogNode id=\"3\" player=\"true\"><NPC name=\"Captain\" gender=\"Male\"/>"
        "<LanguageSpecifications><LanguageSpecification language=\"english\">"
        "<Phrase>No.</Phrase></LanguageSpecification></LanguageSpecifications></DialogNode>"
        "</Children></DialogNode></Roots></Dialog>");
    ASSERT_TRUE(manager->StartDialog("1_Talk", player, captain));
  }
  CombatTextSpawner* spawner_ = nullptr;
};

TEST_F(CombatTextInConversationTest, TextsArePacedByTheCooldown) {
  for (int i = 0; i < 3; ++i) spawner_->SpawnText("t", i);
  std::vector<int> frames;
  std::size_t shown = 0;
  // Ten frames are 2.5 s, less than the default lifetime of 3 s, so the list only grows while it
  // is counted.
  for (int frame = 1; frame <= 10; ++frame) {
    Frames(1, 0.25f);
    for (; shown < spawner_->SpawnedCombatTexts().size(); ++shown) frames.push_back(frame);
  }
  // If the conversation had ended on its own, the frame numbers below would say nothing about
  // pacing inside one.
  EXPECT_TRUE(manager->IsInDialog());
  // 0.75 s is used up exactly in frames 2 to 4, so frame 5 shows the next text and frame 9 the
  // third.
  EXPECT_EQ(frames, (std::vector<int>{1, 5, 9}));
}

}  // namespace
}  // namespace Core
