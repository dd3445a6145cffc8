/*
 * Builds a small game scene around the final screens and checks them on two levels: directly, by
 * calling SetupFinalScreens and ThinKeyMoments, and as a story, by starting the scenario and
 * stepping time until the epilogue runs. The score sums in the chapter state manager and the tags
 * in the tracker are the input; the panels' texts, sprites and visibility are what the tests read
 * back. Tags and sums have to be set before the views are filled, because the texts are composed
 * at that moment.
 */
#include "game/scenarios/sc_final_screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/shell/chapter_state.h"
#include "game/shell/chapter_state_manager.h"
#include "game/shell/tolvan_score_and_tag_tracker.h"
#include "tests/support/ending_world.h"
#include "tests/support/vector_expect.h"

namespace {

using testsupport::RecordingScenario;
using Finals = ScFinalScreens;
using Score = ChapterStateManager::TolvanScore;

// The game scene at the end of the last chapter: the final panels with their views, the chapter
// state manager with three behaviour scores, the tracker, the Captain's monologue on the driver's
// conversation player, and the epilogue as the recording scenario that follows.
class FinalScreensTest : public testsupport::EndingWorld {
 protected:
  void SetUp() override {
    EndingWorld::SetUp();
    // The ids follow a pattern the tests rely on: "High", "Low" or "focus_" plus a behaviour's
    // lower-case key, while a key moment's tag is its own text id. A view then shows "text of "
    // plus the id, as in "text of Highteam".
    UseTexts({Finals::kScoresInfo, "Highsafety", "Lowsafety", "focus_safety", "Highteam", "Lowteam",
              "focus_team", "Highcare", "Lowcare", "focus_care", "keypoint_a", "keypoint_b",
              "keypoint_c", "keypoint_d", "keypoint_e"});
    UseSounds({Finals::kAmbience});
    // Node 0 belongs to another speaker, so a monologue begun at the wrong node would be noticed;
    // from node 7 on the Captain is the only character.
    UseDialogNodes(Finals::kMonolog, {{0, "Cadet"}, {7, "Captain"}});
    for (const char* name : {Finals::kCaptainPanel, Finals::kScorePanel, Finals::kProminentPanel,
                             Finals::kKeyMomentsPanel, Finals::kNextButtonPanel, "DialogPanel",
                             "AllScores", "MyStars"})
      AddPanel(name);
    tracker =
        engine::SceneObject::Create("Tracker", game)->AddComponent<TolvanScoreAndTagTracker>();
    engine::SceneObject* chapters = engine::SceneObject::Create("Chapters", game);
    manager = chapters->AddComponent<ChapterStateManager>();
    audit = engine::SceneObject::CreateChild("Audit", *chapters)->AddComponent<ChapterState>();
    audit->chapter = Chapters::Audit;
    audit->chapterLockStatus = ScenarioMaster::ChapterLockStatus::Open;
    // Each ribbon sprite is named after the lower-case key, so one key such as "team" is enough to
    // check both the texts and the picture of a behaviour.
    manager->tolvanScoresSums = {{{1, 1, 1, 1}, 0, 10, "Safety", "safety", Sprite("safetyRibbon")},
                                 {{1, 1, 1, 1}, 0, 10, "Team", "team", Sprite("teamRibbon")},
                                 {{1, 1, 1, 1}, 0, 10, "Care", "care", Sprite("careRibbon")}};
    master->autonomeNpcConversation = engine::Ref<Core::Dialogs::AutonomeNpcConversation>(talk);

    finals =
        Stage<Finals>(ScenarioType::FinalScoreScreen, {Cast::Captain}, {"CaptainPos"}, {"ZeroRot"});
    finals->belongsToChapter = Chapters::Audit;
    finals->GetNavNode("CaptainPos")->GetTransform().SetPosition({3, 0, 7});
    backdrop = engine::SceneObject::Create("Backdrop", game);
    // Inactive beforehand, so that the first story event has something visible to switch on.
    backdrop->SetActive(false);
    finals->activateOnFristEvent = engine::Ref<engine::SceneObject>(backdrop);
    engine::SceneObject* views = engine::SceneObject::Create("Views", game);
    const auto text = [&](const char* name) {
      return engine::Ref<engine::ui::Text>(
          engine::SceneObject::CreateChild(name, *views)->AddComponent<engine::ui::Text>());
    };
    const auto image = [&](const char* name) {
      return engine::Ref<engine::ui::Image>(
          engine::SceneObject::CreateChild(name, *views)->AddComponent<engine::ui::Image>());
    };
    finals->scoreScreenLeftText = text("Left");
    finals->mostProminentText = text("Most");
    finals->leastProminentText = text("Least");
    finals->focusText = text("Focus");
    finals->keyMomentsText = text("KeyMoments");
    finals->mostProminentImage = image("MostRibbon");
    finals->leastProminentImage = image("LeastRibbon");
    epilogue = AddScenario(ScenarioType::Epilogue, SceneNames::None);
    epilogue->showBlackOutOnStart = false;
    // No scenario starts by itself: a test either calls Start or uses the staged scenario
    // directly.
    master->startScenarioType = ScenarioType::None;
    master->InitializeNow();
    Frames(1);
  }
  // Sets the sums by position, in the order safety, team, care. There is no bounds check, so pass
  // at most three values; {5, 9, 2} makes team the highest and care the lowest.
  void Sums(std::vector<int> sums) {
    for (std::size_t i = 0; i < sums.size(); ++i)
      manager->tolvanScoresSums[i].currentScoreSum = sums[i];
  }
  static std::string TextOf(const engine::Ref<engine::ui::Text>& view) { return view->text(); }
  bool EpilogueRuns() const { return master->GetCurrentScenario() == epilogue; }
  // Asks the master for the next event, then lets one frame pass so that the step has taken effect
  // before the checks.
  void Next() {
    master->GoToNextEventOnCurrentScenario();
    Frames(1);
  }

  // Plain pointers to components and objects that live in the scene; SetUp fills them and the
  // fixture never frees them.
  TolvanScoreAndTagTracker* tracker = nullptr;
  ChapterStateManager* manager = nullptr;
  ChapterState* audit = nullptr;
  engine::SceneObject* backdrop = nullptr;
  Finals* finals = nullptr;
  RecordingScenario* epilogue = nullptr;
};

// What the final panels show for a playthrough's scores and tags.
TEST_F(FinalScreensTest, TheFinalPanelsShowScoresAdviceAndKeyMoments) {
  // `most` and `least` hold behaviour keys, from which the checks build the text ids and the
  // sprite names; `keyMoments` is the complete expected text.
  struct Case {
    const char* what;
    std::vector<int> sums;
    std::vector<std::string> tags;
    const char* most;
    const char* least;
    std::string keyMoments;
  };
  const std::string heading = Finals::kKeyMomentsHeading;
  // The tags probe the filter: "keyholder" shares only "key" with "keypoint" and is dropped, and
  // "keypoint_b" stays ahead of "keypoint_a", which shows that nothing is sorted. With sums of 4,
  // 4 and 4 no later behaviour replaces the first, so safety is both most and least prominent.
  const Case cases[] = {
      {"no key moment",
       {5, 9, 2},
       {"willtalktocaptainlater"},
       "team",
       "care",
       Finals::kNoKeyMoments},
      {"two, in recorded order",
       {5, 9, 2},
       {"keypoint_b", "keyholder", "keypoint_a"},
       "team",
       "care",
       heading + "\n\n- text of keypoint_b\n\n- text of keypoint_a"},
      {"equal sums: the first is both",
       {4, 4, 4},
       {"keypoint_c"},
       "safety",
       "safety",
       heading + "\n\n- text of keypoint_c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sums(c.sums);
    tracker->SetRecordedGameTags(c.tags);
    // All cases share one log, so it is emptied here; otherwise the counts of exactly one line
    // below would add up from case to case.
    log.Clear();
    finals->SetupFinalScreens();
    EXPECT_EQ(TextOf(finals->scoreScreenLeftText), "text of ChaperScoresInfo_Final");
    EXPECT_EQ(TextOf(finals->mostProminentText),
              std::string(Finals::kMostHeading) + "\n\ntext of High" + c.most);
    EXPECT_EQ(TextOf(finals->leastProminentText),
              std::string(Finals::kLeastHeading) + "\n\ntext of Low" + c.least);
    // The advice goes with the least prominent behaviour, not with the most prominent one: for 5,
    // 9 and 2 it is "focus_care".
    EXPECT_EQ(TextOf(finals->focusText), std::string("text of focus_") + c.least);
    EXPECT_EQ(finals->mostProminentImage->sprite()->name, std::string(c.most) + "Ribbon");
    EXPECT_EQ(finals->leastProminentImage->sprite()->name, std::string(c.least) + "Ribbon");
    EXPECT_EQ(TextOf(finals->keyMomentsText), c.keyMoments);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "MostProminent is : "), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "LeastProminent is : "), 1);
  }
}

// Five key moments are cut to three chosen at random, shown in their recorded order; the seeded
// source fixes the choice, and other seeds choose others.
TEST_F(FinalScreensTest, FiveKeyMomentsAreCutToThreeInRecordedOrder) {
  // The names are in alphabetical order, which lets is_sorted below stand for "still in recorded
  // order".
  const std::vector<std::string> five{"keypoint_a", "keypoint_b", "keypoint_c", "keypoint_d",
                                      "keypoint_e"};
  std::set<std::vector<std::string>> chosen;
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    engine::SeededRandom random(seed);
    const std::vector<std::string> kept = Finals::ThinKeyMoments(five, random);
    ASSERT_EQ(kept.size(), 3u) << "seed " << seed;
    EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end())) << "recorded order, seed " << seed;
    // A second source with the same seed has to give the same three, so the choice may depend on
    // nothing but the source passed in.
    engine::SeededRandom again(seed);
    EXPECT_EQ(Finals::ThinKeyMoments(five, again), kept);
    chosen.insert(kept);
  }
  // Three of five can be chosen in ten ways; twenty seeds must reach at least four of them, which
  // rules out a fixed choice such as the first three.
  EXPECT_GT(chosen.size(), 3u) << "the choice is random";

  // This part goes through the scenario's own random source, which the test does not seed, so it
  // checks how many moments are shown and not which.
  tracker->SetRecordedGameTags(five);
  finals->SetupFinalScreens();
  const std::string shown = TextOf(finals->keyMomentsText);
  std::size_t lines = 0;
  // Every moment is preceded by an empty line and a dash, so "\n- " matches once per moment and
  // not in the heading. Searching on from at + 1 steps past the match just counted.
  for (std::size_t at = shown.find("\n- "); at != std::string::npos;
       at = shown.find("\n- ", at + 1))
    ++lines;
  EXPECT_EQ(lines, 3u);
}

// However many key moments were recorded, no more than three are shown.
TEST_F(FinalScreensTest, ManyKeyMomentsAreStillCutToThree) {
  std::vector<std::string> many;
  // The tags run from keypoint_100 to keypoint_119. They need no registered texts, since the
  // thinning handles only the tags themselves.
  for (int i = 0; i < 20; ++i) many.push_back("keypoint_" + std::to_string(100 + i));
  engine::SeededRandom random(7);
  EXPECT_EQ(Finals::ThinKeyMoments(many, random).size(), 3u);
}

// The table on stepped time: the Captain's monologue, the score screen after its end, the next
// button's steps through the three screens, and the epilogue.
TEST_F(FinalScreensTest, TheScreensFollowTheMonologAndTheNextButton) {
  tracker->SetRecordedGameTags({"keypoint_a"});
  // What the chapters gathered, summed afresh when the screens start.
  Sums({5, 0, 0});
  // Had the start used the sums as set above, safety would lead with 5. The 6 points stored in the
  // audit chapter must be counted for care to win, which the "Highcare" text below proves.
  audit->AddToScore("care", 6);
  // The Captain is left shrunk and hidden, as an earlier scene might leave him, so that the start
  // has to restore his size and show him.
  Body("Captain").GetTransform().SetLocalScale({0.8f, 0.8f, 0.8f});
  Body("Captain").SetActive(false);
  ASSERT_TRUE(Start(ScenarioType::FinalScoreScreen));
  EXPECT_EQ(Body("Captain").GetTransform().localScale(), (engine::Vector3{1, 1, 1}));
  EXPECT_TRUE(backdrop->activeSelf());
  EXPECT_EQ(TextOf(finals->keyMomentsText),
            std::string(Finals::kKeyMomentsHeading) + "\n\n- text of keypoint_a");
  EXPECT_EQ(TextOf(finals->mostProminentText),
            std::string(Finals::kMostHeading) + "\n\ntext of Highcare");
  testsupport::ExpectNear(CameraAt(), finals->GetCamPosTransform("ZeroRot")->position(), 1e-3f,
                          "the camera at ZeroRot");
  EXPECT_FALSE(Shown("MovieBoarders"));
  EXPECT_FALSE(Shown("Hud"));
  // The monologue: the Captain alone, from node 7, in the dialog panel, announced.
  EXPECT_EQ(finals->CurrentStoryEvent(), Finals::kCaptainMonolog);
  EXPECT_TRUE(Shown(Finals::kCaptainPanel));
  EXPECT_TRUE(Body("Captain").activeSelf());
  EXPECT_TRUE(SameXZ(At("Captain"), {3, 0, 7}));
  EXPECT_EQ(LookTarget("Captain"), Lens());
  ASSERT_NE(talk->DialogToPlay(), nullptr);
  // The dialog's own name lacks the number that leads kMonolog, "96_EndOfGame".
  EXPECT_EQ(talk->DialogToPlay()->Name, "EndOfGame");
  EXPECT_EQ(NodePlaying(), Finals::kMonologNode);
  EXPECT_EQ(talk->DialogCharacters().size(), 1u);
  EXPECT_TRUE(talk->ShowInDialogPanel());
  // The scenario learns of the monologue's end by message; without the signal the story would stay
  // on the Captain's panel.
  EXPECT_TRUE(talk->SignalMessageBus());

  // Its end (the voiceless line ends at once): the score screen a second later.
  ASSERT_TRUE(Until([&] { return finals->CurrentStoryEvent() == Finals::kScoreScreen; }));
  EXPECT_FALSE(Shown(Finals::kCaptainPanel));
  EXPECT_FALSE(Shown("GamePlayPanel"));
  EXPECT_FALSE(Shown(Finals::kNextButtonPanel));
  // The two waits enclose kPanelDelay of 1 s: after 0.9 s the panel must still be hidden, after
  // 1.1 s it must be there. The steps below are timed the same way.
  Seconds(0.9f);
  EXPECT_FALSE(Shown(Finals::kScorePanel));
  // The Captain stays in the scene during the delay and goes only when the score screen appears.
  EXPECT_TRUE(Body("Captain").activeSelf());
  Seconds(0.2f);
  EXPECT_TRUE(Shown(Finals::kScorePanel));
  EXPECT_TRUE(Shown(Finals::kNextButtonPanel));
  EXPECT_FALSE(Body("Captain").activeSelf());
  EXPECT_TRUE(Plays(Finals::kAmbience));

  // One press of the next button: the event it leads to, the panel that goes at once and the panel
  // that comes after the delay.
  struct Step {
    const char* event;
    const char* from;
    const char* to;
  };
  for (const Step& step :
       {Step{Finals::kProminentScreen, Finals::kScorePanel, Finals::kProminentPanel},
        Step{Finals::kKeyMomentsScreen, Finals::kProminentPanel, Finals::kKeyMomentsPanel}}) {
    SCOPED_TRACE(step.event);
    Next();
    EXPECT_EQ(finals->CurrentStoryEvent(), step.event);
    EXPECT_FALSE(Shown(step.from));
    EXPECT_FALSE(Shown(Finals::kNextButtonPanel));
    Seconds(0.9f);
    EXPECT_FALSE(Shown(step.to));
    Seconds(0.2f);
    EXPECT_TRUE(Shown(step.to));
    EXPECT_TRUE(Shown(Finals::kNextButtonPanel));
  }
  // The third press has no further panel to show: the key moments go, the black-out comes and the
  // epilogue takes over.
  Next();
  EXPECT_TRUE(Shown("BlackOutManual"));
  EXPECT_FALSE(Shown(Finals::kKeyMomentsPanel));
  ASSERT_TRUE(Until([&] { return EpilogueRuns(); }, 60));
}

// The action "AfterMonolog" only names the score screen as the next event.
TEST_F(FinalScreensTest, AfterMonologOnlyNamesTheScoreScreen) {
  // Without a conversation player no monologue runs, so no dialog end can move the story and the
  // action below is the only thing that does.
  master->autonomeNpcConversation = {};
  ASSERT_TRUE(Start(ScenarioType::FinalScoreScreen));
  EXPECT_TRUE(log.Contains("The driver has no conversation player"));
  finals->ActionReceived(Finals::kAfterMonolog);
  Frames(1);
  EXPECT_EQ(finals->CurrentStoryEvent(), Finals::kAfterMonolog);
  EXPECT_EQ(finals->NextStoryEvent(), Finals::kScoreScreen);
  // The Captain's panel is still up, so this action by itself neither hides it nor opens the score
  // screen.
  EXPECT_TRUE(Shown(Finals::kCaptainPanel));
}

}  // namespace
