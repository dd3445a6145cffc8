/*
 * Runs small dialogs through the dialog manager and checks which node of each step is shown or
 * offered, how long a line stays, and how a step ends. The string helpers write dialog XML, Start
 * wraps it as the roots of a new dialog and begins it with the captain, and Shown and Offered read
 * node ids back from the panel. Tests that start several dialogs end each one before the next, and
 * the panel's records are cleared where leftovers could pass for new output.
 */
#include "dialogs/node_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/settings.h"
#include "dialogs/advanced_dialog_feedback.h"
#include "dialogs/audio/audio_collection.h"
#include "dialogs/audio/audio_manager.h"
#include "dialogs/dialog_frame.h"
#include "dialogs/select_node_frame.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/random.h"
#include "tests/support/dialog_runner_fixture.h"

namespace Core::Dialogs {
namespace {

std::string Node(int id, bool isPlayer, const std::string& inner = {}) {
  return "<DialogNode id=\"" + std::to_string(id) + "\" player=\"" + (isPlayer ? "true" : "false") +
         "\"><NPC name=\"Captain\" gender=\"Male\"/><LanguageSpecifications>"
         "<LanguageSpecification language=\"english\"><Phrase>Line " +
         std::to_string(id) + "</Phrase></LanguageSpecification></LanguageSpecifications>" + inner +
         "</DialogNode>";
}
std::string Tag(const std::string& name) { return "<Tags><Tag name=\"" + name + "\"/></Tags>"; }
std::string Needs(const std::string& value, bool exclusive = false) {
  return "<Requirement><Value>" + value + "</Value><Exclusive>" + (exclusive ? "true" : "false") +
         "</Exclusive></Requirement>";
}
std::string Meta(const std::string& overrideTime) {
  return "<Meta><OverrideTime>" + overrideTime + "</OverrideTime></Meta>";
}

// Steps are the roots of a dialog of their own; the Captain takes part.
class NodeFrameTest : public testsupport::DialogRunnerTest {
 protected:
  void SetUp() override {
    DialogRunnerTest::SetUp();
    captain = Npc("Captain");
  }
  // Numbers count up from 1 within a test, because each test gets a fresh fixture. The first
  // dialog is therefore Step1 and its node 1 is D1N1, and the expected log texts depend on that.
  bool Start(const std::string& roots) {
    const int id = ++dialogs;
    return manager->StartDialog(
        AddDialog("<Dialog id=\"" + std::to_string(id) + "\"><Name>Step" + std::to_string(id) +
                  "</Name><Roots>" + roots + "</Roots></Dialog>"),
        player, captain);
  }
  std::vector<int> Offered() const {
    std::vector<int> ids;
    for (const auto* node : panel.alternatives) ids.push_back(node->Id);
    return ids;
  }
  // The last text stays recorded after its dialog has ended, so this can still give an old id; -1
  // means that nothing was shown since the texts were last cleared.
  int Shown() const { return panel.texts.empty() ? -1 : panel.texts.back()->Id; }

  Character* captain = nullptr;
  int dialogs = 0;
};

// In the second pass node 2 needs a tag the captain lacks, so the draw has to come from 1 and 3
// alone. Fixed seeds make the set of drawn lines repeatable, and forty of them give each eligible
// line many chances to appear.
TEST_F(NodeFrameTest, NpcLinesOfAStepAreAlternativesDrawnAtRandomAmongTheEligible) {
  for (const bool withRequirement : {false, true}) {
    SCOPED_TRACE(withRequirement);
    std::set<int> seen;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
      engine::Random::SetGlobalSeed(seed);
      ASSERT_TRUE(Start(Node(1, false) + Node(2, false, withRequirement ? Needs("tag=never") : "") +
                        Node(3, false)));
      seen.insert(Shown());
      manager->EndDialog();
    }
    EXPECT_EQ(seen, withRequirement ? (std::set<int>{1, 3}) : (std::set<int>{1, 2, 3}));
  }
}

TEST_F(NodeFrameTest, AStepThatNothingPassesEndsTheConversationWithAnError) {
  ASSERT_TRUE(Start(Node(1, false,
                         Meta("0.5") + "<Children>" + Node(2, false, Needs("tag=never")) +
                             Node(3, false, Needs("tag=ever")) + "</Children>")));
  EXPECT_EQ(Shown(), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Found no suitable"), 0);
  Seconds(4.0f);
  EXPECT_EQ(Shown(), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "Found no suitable dialognodes. Requested dialog is Step1"),
            1);
  EXPECT_EQ(Kinds({Type::DIALOG_END}).size(), 1u);
}

// Without an equals sign the text is no term, so node 1 drops out and node 2 is shown. The message
// quotes the text as written, with its space and before normalization.
TEST_F(NodeFrameTest, AnUnreadableRequirementIsNamedWithItsDialogAndNeverMet) {
  ASSERT_TRUE(Start(Node(1, false, Needs("tag captain")) + Node(2, false)));
  EXPECT_EQ(Shown(), 2);
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "Requirement \"tag captain\" of dialog Step1, node D1N1 cannot be read; it "
                      "is never met"),
            1);
}

// Two plain lines plus two of the five tagged Random make the four offered. The recorded lists
// keep their order, so either another pair or another arrangement counts as a difference between
// seeds.
TEST_F(NodeFrameTest, RandomLinesAreThinnedToTwoAndTheOthersAlwaysStay) {
  std::string roots = Node(1, true) + Node(2, true);
  for (int id = 3; id <= 7; ++id) roots += Node(id, true, Tag("Random"));
  std::set<std::vector<int>> orders;
  for (std::uint32_t seed = 1; seed <= 10; ++seed) {
    engine::Random::SetGlobalSeed(seed);
    ASSERT_TRUE(Start(roots));
    std::vector<int> offered = Offered();
    orders.insert(offered);
    ASSERT_EQ(offered.size(), 4u);
    EXPECT_NE(std::find(offered.begin(), offered.end(), 1), offered.end());
    EXPECT_NE(std::find(offered.begin(), offered.end(), 2), offered.end());
    manager->EndDialog();
  }
  EXPECT_GT(orders.size(), 1u);
}

// Node 2 is ineligible, which leaves node 1 alone. With the setting on it goes to the panel as a
// spoken text; with it off it is offered as a choice of one.
TEST_F(NodeFrameTest, ALoneEligiblePlayerLineIsSpokenOrOfferedByTheSetting) {
  for (const bool autoProgress : {true, false}) {
    SCOPED_TRACE(autoProgress);
    settings->autoProgessPlayerDialog = autoProgress;
    panel.calls.clear();
    panel.texts.clear();
    ASSERT_TRUE(Start(Node(1, true) + Node(2, true, Needs("tag=never"))));
    EXPECT_EQ(Calls("SetText").size(), autoProgress ? 1u : 0u);
    EXPECT_EQ(Calls("SetAlternatives").size(), autoProgress ? 0u : 1u);
    manager->EndDialog();
  }
}

TEST_F(NodeFrameTest, AStepLedByAnNpcLineShowsItAndOffersNoPlayerLine) {
  ASSERT_TRUE(Start(Node(1, false) + Node(2, true) + Node(3, true)));
  EXPECT_EQ(Shown(), 1);
  EXPECT_TRUE(Calls("SetAlternatives").empty());
}

// All three nodes are eligible, yet the met exclusive requirement removes 1 and 3. Automatic
// progress is off because a lone player line would otherwise be spoken and nothing would be
// offered.
TEST_F(NodeFrameTest, AMetExclusiveRequirementMakesTheStepThatNodeAlone) {
  captain->Tags = {"briefed"};
  settings->autoProgessPlayerDialog = false;
  ASSERT_TRUE(Start(Node(1, true) + Node(2, true, Needs("tag=briefed", true)) + Node(3, true)));
  EXPECT_EQ(Offered(), (std::vector<int>{2}));
}

// Each score value equals its node's id, so the recorded score tells which node was taken. Indexes
// 7 and -1 lie outside the three alternatives and leave the choice open.
TEST_F(NodeFrameTest, AChoiceIsTakenOnceAndAnIndexNeverOfferedIsRefused) {
  ASSERT_TRUE(Start(Node(1, true, "<Scores><Score name=\"safety\" value=\"1\"/></Scores>") +
                    Node(2, true, "<Scores><Score name=\"safety\" value=\"2\"/></Scores>") +
                    Node(3, true, "<Scores><Score name=\"safety\" value=\"3\"/></Scores>")));
  ASSERT_EQ(Offered().size(), 3u);
  panel.Choose(7);
  panel.Choose(-1);
  EXPECT_TRUE(player->scores.empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Refused alternative 7 of 3"), 1);
  // The id is read from the panel since the order of the alternatives is not fixed. Choosing index
  // 0 afterwards must add no second score.
  const int second = panel.alternatives[1]->Id;
  panel.Choose(1);
  panel.Choose(0);
  ASSERT_EQ(player->scores.size(), 1u);
  EXPECT_EQ(player->scores[0].value, second);
}

TEST_F(NodeFrameTest, AnAlternativeWithoutAPhraseIsNotOffered) {
  settings->autoProgessPlayerDialog = false;
  ASSERT_TRUE(Start(Node(1, true) + "<DialogNode id=\"2\" player=\"true\"/>" + Node(3, true)));
  std::vector<int> offered = Offered();
  // Sorted because only membership matters here, not the order in which the panel got the lines.
  std::sort(offered.begin(), offered.end());
  EXPECT_EQ(offered, (std::vector<int>{1, 3}));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Node without Phrase object: 2"), 1);
}

TEST_F(NodeFrameTest, ALineStaysForTheLongerOfItsTimeAndItsVoice) {
  engine::SceneObject::Create("Audio")->AddComponent<AudioManager>();
  auto* voices = engine::SceneObject::Create("Voices")->AddComponent<AudioCollection>();
  // 32000 samples on one channel at 8000 per second last 4 s, longer than the 1.5 s override of
  // the first case.
  voices->dialogAudio = {engine::AudioClip::Create("D1F1", 4 * 8000, 1, 8000)};
  Frames(1, 0.1f);
  struct Case {
    std::string roots;
    float stillShownAt;
    float advancedBy;
  };
  // Each case brackets the moment of change: the voiced line is still there at 3.8 s and replaced
  // by 4.4 s, the silent one there at 2.8 s and replaced by 3.3 s.
  const std::vector<Case> cases = {
      // Override time 1.5 s, voice 4 s.
      {Node(1, false, Meta("1.5") + "<Children>" + Node(2, false) + "</Children>"), 3.8f, 4.4f},
      // No override, no voice: the display time of 3 s.
      {Node(1, false, Meta("0") + "<Children>" + Node(2, false) + "</Children>"), 2.8f, 3.3f},
  };
  bool first = true;
  for (const Case& c : cases) {
    // The second case has to run without a voice, so that only the display time decides.
    if (!first) voices->dialogAudio.clear();
    first = false;
    panel.texts.clear();
    ASSERT_TRUE(Start(c.roots));
    Seconds(c.stillShownAt);
    EXPECT_EQ(Shown(), 1);
    Seconds(c.advancedBy - c.stillShownAt);
    EXPECT_EQ(Shown(), 2);
    manager->EndDialog();
  }
}

TEST_F(NodeFrameTest, AReflectionLineWaitsForTheReaderOnlyWhenThePanelExists) {
  const std::string roots =
      Node(1, false, Tag("reflection_node") + "<Children>" + Node(2, false) + "</Children>");
  ASSERT_TRUE(Start(roots));
  Frames(1, 0.1f);
  EXPECT_EQ(Shown(), 2);  // no reflection panel: the next step follows at once
  manager->EndDialog();

  auto* feedback =
      engine::SceneObject::Create("Reflection")->AddComponent<AdvancedDialogFeedback>();
  Frames(1, 0.1f);
  ASSERT_EQ(BrisdalSim::Instance()->AdvancedDialogFeedback().Get(), feedback);
  panel.texts.clear();
  ASSERT_TRUE(Start(roots));
  EXPECT_TRUE(feedback->IsShowing);
  EXPECT_EQ(feedback->Phrase(), "Line 1");
  Seconds(5.0f);
  EXPECT_TRUE(panel.texts.empty());
  feedback->Close();
  Frames(1, 0.1f);
  EXPECT_EQ(Shown(), 2);
}

}  // namespace
}  // namespace Core::Dialogs
