/*
 * Checks whole conversations through the manager: how they start, pause, resume, advance and end.
 * Small dialogs are built as XML by the helpers below, and one group of tests runs on the content
 * library instead. The tests move time on by hand with Frames and Seconds, then compare what the
 * scripted view, the player and the message log recorded. Messages are queued, so a test must let
 * a frame pass before it looks at them, whereas view and player calls can be checked right after
 * the call that causes them.
 */
#include "dialogs/dialog_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/audio/audio_collection.h"
#include "dialogs/audio/audio_manager.h"
#include "dialogs/dialog_cache.h"
#include "dialogs/dialog_frame.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/random.h"
#include "tests/support/dialog_runner_fixture.h"

namespace Core::Dialogs {
namespace {

using testsupport::DialogRunnerTest;
using Type = MessageSystem::Message::Type;
using MessageSystem::ObjectArray;

// Builds one node with an English phrase. The inner text goes in as further child elements after
// the phrase, which is how tags, a requirement or a nested Children block are attached.
std::string Line(int id, bool isPlayer, const std::string& npc, const std::string& phrase,
                 const std::string& inner = {}) {
  return "<DialogNode id=\"" + std::to_string(id) + "\" player=\"" + (isPlayer ? "true" : "false") +
         "\"><NPC name=\"" + npc +
         "\" gender=\"Male\"/><LanguageSpecifications><LanguageSpecification "
         "language=\"english\"><Phrase>" +
         phrase + "</Phrase></LanguageSpecification></LanguageSpecifications>" + inner +
         "</DialogNode>";
}

std::string Children(const std::string& nodes) { return "<Children>" + nodes + "</Children>"; }
std::string Tags(const std::string& tag) { return "<Tags><Tag name=\"" + tag + "\"/></Tags>"; }

std::string DialogText(int id, const std::string& name, const std::string& roots) {
  return "<Dialog id=\"" + std::to_string(id) + "\"><Name>" + name + "</Name><Roots>" + roots +
         "</Roots></Dialog>";
}

// Captain speaks, the player answers with one of two lines, the Captain closes.
std::string Briefing(int id, const std::string& name, const std::string& firstTags = {}) {
  // Node 1 is the root, with the answers 2 and 3 below it; only answer 2 leads on, to node 4. The
  // firstTags text lands in node 1 alone.
  return DialogText(id, name,
                    Line(1, false, "Captain", "Morning. Ready for the briefing?",
                         firstTags + Children(Line(2, true, "Captain", "Ready, sir.",
                                                   Children(Line(4, false, "Captain", "Good."))) +
                                              Line(3, true, "Captain", "Give me a minute."))));
}

class DialogManagerTest : public DialogRunnerTest {};

TEST_F(DialogManagerTest, AFreshStartAnnouncesShowsTheFirstLineAndCountsTheStart) {
  Character* captain = Npc("Captain");
  auto dialog = AddDialog(Briefing(3, "3_Briefing"));
  ASSERT_TRUE(manager->StartDialog("3_Briefing", player, captain));

  EXPECT_TRUE(manager->IsInDialog());
  EXPECT_EQ(dialog->SelectedCount, 1);
  EXPECT_EQ(captain->CurrentDialogFrame, manager->Parser()->DialogFrame);
  EXPECT_EQ(player->state, IDialogPlayer::ControlState::FREEZE);
  // The text keys join dialog and node id: D3F1 is node 1 of dialog 3. The StartDialog entry
  // without a name is the player's own call, the one with "Captain" comes from the conversation.
  EXPECT_EQ(panel.calls,
            (std::vector<std::string>{"StartDialog ", "StartDialog Captain", "SetText D3F1"}));
  // Queued: nothing arrives before the next pump.
  EXPECT_TRUE(sent.empty());
  Frames(1, 0.1f);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front().type, Type::DIALOG_START);
  const auto& start = std::any_cast<const ObjectArray&>(sent.front().data);
  EXPECT_EQ(std::any_cast<std::shared_ptr<Models::Dialog>>(start[0]), dialog);
  EXPECT_EQ(std::any_cast<Character*>(start[1]), captain);
}

// How a scene's key listener or console command starts a conversation: by the dialog's name,
// with the player and the scene's characters of the dialog's NPCs.
TEST_F(DialogManagerTest, AConversationByNameTakesTheScenesCharactersOfItsNpcs) {
  Character* captain = Npc("Captain");
  Npc("Cook");
  auto withNpcs = [](int id, const std::string& name, const std::string& npc) {
    std::string text = Briefing(id, name);
    // Replacing zero characters is an insertion, so the NPC list ends up just before the roots.
    return text.replace(text.find("<Roots>"), 0,
                        "<NPCs><NPC name=\"" + npc + "\" gender=\"Male\"/></NPCs>");
  };
  AddDialog(withNpcs(3, "3_Briefing", "Captain"));
  AddDialog(withNpcs(4, "4_Deck", "Bosun"));
  struct Case {
    const char* dialog;
    bool starts;
    const char* error;
  } cases[] = {
      {"9_Unknown", false, "There is no dialog named \"9_Unknown\""},
      {"4_Deck", false, "None of the characters of \"4_Deck\" is in the scene"},
      {"3_Briefing", true, nullptr},
  };
  // The case that starts comes last, because the refused ones also check that no conversation is
  // running.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    log.Clear();
    EXPECT_EQ(manager->StartDialogWithSceneCharacters(c.dialog), c.starts);
    EXPECT_EQ(manager->IsInDialog(), c.starts);
    if (c.error) {
      EXPECT_EQ(log.Count(engine::LogLevel::Error, c.error), 1);
    }
  }
  EXPECT_EQ(captain->CurrentDialogFrame, manager->Parser()->DialogFrame) << "the captain talks";
  // One start for three calls: the two refused names did not reach the player.
  EXPECT_EQ(player->startCount, 1);
}

TEST_F(DialogManagerTest, StartsThatCannotBeginChangeNothing) {
  Character* captain = Npc("Captain");
  AddDialog(Briefing(3, "3_Briefing"));
  // The typed empty values here and below pick the overload by name and the one by dialog pointer;
  // a bare nullptr could convert to either.
  EXPECT_FALSE(manager->StartDialog(std::string(), player, captain));
  EXPECT_FALSE(manager->StartDialog("9_Unknown", player, captain));
  EXPECT_FALSE(manager->StartDialog(std::shared_ptr<Models::Dialog>(), player, captain));
  EXPECT_FALSE(manager->IsInDialog());
  EXPECT_TRUE(panel.calls.empty());
}

TEST_F(DialogManagerTest, WithoutAPlayerTheOverloadThatFindsOneRefuses) {
  Character* captain = Npc("Captain");
  auto dialog = AddDialog(Briefing(3, "3_Briefing"));
  // With its owner destroyed, the player can no longer be found, so the overload must refuse
  // before it asks for the instance. The fixture's pointer is cleared because it would dangle.
  engine::DestroyImmediate(&player->Owner());
  player = nullptr;
  EXPECT_FALSE(manager->StartDialog(dialog, captain));
  EXPECT_FALSE(manager->IsInDialog());
}

TEST_F(DialogManagerTest, PausingAndStartingWithTheSameNpcAloneResumesWhereItWas) {
  Character* captain = Npc("Captain");
  auto briefing = AddDialog(Briefing(3, "3_Briefing"));
  auto other = AddDialog(Briefing(4, "4_Other"));
  ASSERT_TRUE(manager->StartDialog(briefing, player, captain));
  Seconds(3.5f);  // the Captain's line is done; the player's choice is offered
  ASSERT_EQ(Calls("SetAlternatives").size(), 1u);
  manager->PauseDialog();
  EXPECT_FALSE(manager->IsInDialog());
  ASSERT_TRUE(captain->CurrentDialogFrame);
  EXPECT_TRUE(captain->CurrentDialogFrame->IsPaused);
  Seconds(1.0f);

  panel.calls.clear();
  // Asks for another dialog on purpose: the captain still keeps the paused frame, and being the
  // only partner he resumes that one. The requested dialog is ignored, which its count of 0 shows,
  // and the first one is not counted again.
  ASSERT_TRUE(manager->StartDialog(other, player, captain));
  EXPECT_TRUE(manager->IsInDialog());
  EXPECT_EQ(briefing->SelectedCount, 1);
  EXPECT_EQ(other->SelectedCount, 0);
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"StartDialog ", "ResumeDialog Captain"}));
  Frames(1, 0.1f);
  EXPECT_EQ(Kinds({Type::DIALOG_START, Type::DIALOG_PAUSE, Type::DIALOG_RESUME}),
            (std::vector<Type>{Type::DIALOG_START, Type::DIALOG_PAUSE, Type::DIALOG_RESUME}));

  // The choice that was open before the pause is still the one that counts.
  panel.Choose(panel.IndexOf(2));
  Seconds(3.5f);
  EXPECT_EQ(Calls("SetText").back(), "SetText D3F4");
}

TEST_F(DialogManagerTest, AStartWithTwoNpcsIsFreshAndReplacesThePausedFrameInBoth) {
  Character* captain = Npc("Captain");
  Character* officer = Npc("CO");
  auto briefing = AddDialog(Briefing(3, "3_Briefing"));
  ASSERT_TRUE(manager->StartDialog(briefing, player, captain));
  manager->PauseDialog();
  // Holding a reference keeps the old frame alive, so a new frame cannot get the same address and
  // the inequality below means what it says.
  const std::shared_ptr<DialogFrame> paused = captain->CurrentDialogFrame;
  ASSERT_TRUE(paused);

  ASSERT_TRUE(manager->StartDialog(briefing, player, DialogManager::NpcList{captain, officer}));
  // Starting the same dialog again counts as a second selection, unlike the resume in the test
  // before.
  EXPECT_EQ(briefing->SelectedCount, 2);
  EXPECT_NE(captain->CurrentDialogFrame, paused);
  EXPECT_EQ(captain->CurrentDialogFrame, officer->CurrentDialogFrame);
  EXPECT_EQ(captain->CurrentDialogFrame, manager->Parser()->DialogFrame);
}

TEST_F(DialogManagerTest, EndingReleasesEveryNpcOfTheConversation) {
  Character* captain = Npc("Captain");
  Character* officer = Npc("CO");
  // Starts with "Talking" twice and "HadTalk" once: the end must take out both copies of the first
  // and not add a second of the other. The officer starts without tags and still ends up with
  // "HadTalk".
  captain->Tags = {"Talking", "HadTalk", "Talking"};
  ASSERT_TRUE(manager->StartDialog(AddDialog(Briefing(3, "3_Briefing")), player,
                                   DialogManager::NpcList{captain, officer}));
  manager->EndDialog();
  EXPECT_FALSE(manager->IsInDialog());
  EXPECT_EQ(captain->Tags, (std::vector<std::string>{"HadTalk"}));
  EXPECT_EQ(officer->Tags, (std::vector<std::string>{"HadTalk"}));
  EXPECT_FALSE(captain->CurrentDialogFrame);
  EXPECT_EQ(panel.calls.back(), "EndDialog");
  EXPECT_EQ(player->endCount, 1);
  Frames(1, 0.1f);
  const auto ends = Payloads(Type::DIALOG_END);
  ASSERT_EQ(ends.size(), 1u);
  // The end message carries the dialog's name in its first slot, where the start message carries
  // the dialog itself.
  EXPECT_EQ(std::any_cast<std::string>(std::any_cast<const ObjectArray&>(ends[0])[0]),
            "3_Briefing");
}

TEST_F(DialogManagerTest, AFirstRootTaggedSkipNodeIsSkippedInTheSharedDialog) {
  Character* captain = Npc("Captain");
  auto dialog =
      AddDialog(DialogText(5, "5_Skip",
                           Line(1, false, "Captain", "Skipped.",
                                "<Tags><Tag name=\"SKIP_NODE\"/></Tags>" +
                                    Children(Line(2, false, "Captain", "Shown first.")))));
  ASSERT_TRUE(manager->StartDialog(dialog, player, captain));
  EXPECT_EQ(Calls("SetText"), (std::vector<std::string>{"SetText D5F2"}));
  // The child has taken the place of the skipped root in the Dialog object itself, not in a copy,
  // so a later start of this dialog would begin at node 2 as well.
  ASSERT_EQ(dialog->Roots.size(), 1u);
  EXPECT_EQ(dialog->Roots[0]->Id, 2);
}

// Conversations that can show nothing would otherwise stay open for ever with the learner frozen.
TEST_F(DialogManagerTest, AConversationWithNothingToShowEndsAtOnce) {
  struct Case {
    const char* what;
    std::string xml;
  };
  // The first two cases leave no step to show at all. The third does have player nodes, but none
  // with a phrase, so its selection would be open with an empty list.
  const std::vector<Case> cases = {
      {"no roots", DialogText(6, "6_Empty", "")},
      {"no eligible first step",
       DialogText(7, "7_Locked",
                  Line(1, false, "Captain", "Never.",
                       "<Requirement><Value>tag=never_set</Value></Requirement>"))},
      {"no alternative with a phrase",
       DialogText(8, "8_Mute",
                  "<DialogNode id=\"1\" player=\"true\"/><DialogNode id=\"2\" player=\"true\"/>")},
  };
  Character* captain = Npc("Captain");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one view, player and captain, so the records are cleared for each round.
    panel.calls.clear();
    sent.clear();
    player->endCount = 0;
    // The start still answers true, although the conversation is over by the time the call
    // returns; a caller that needs to know must ask IsInDialog.
    ASSERT_TRUE(manager->StartDialog(AddDialog(c.xml), player, captain));
    EXPECT_FALSE(manager->IsInDialog());
    EXPECT_FALSE(captain->CurrentDialogFrame);
    EXPECT_EQ(panel.calls.back(), "EndDialog");
    EXPECT_EQ(player->endCount, 1);
    Frames(1, 0.1f);
    EXPECT_EQ(Kinds({Type::DIALOG_START, Type::DIALOG_END}),
              (std::vector<Type>{Type::DIALOG_START, Type::DIALOG_END}));
  }
}

TEST_F(DialogManagerTest, WithoutAViewTheConversationRunsAndSaysSo) {
  manager->SetDialogPanel(nullptr);
  Character* captain = Npc("Captain");
  ASSERT_TRUE(manager->StartDialog(AddDialog(Briefing(3, "3_Briefing")), player, captain));
  Seconds(4.0f);
  // With no view attached there is no listener to report a choice, so the test passes the index
  // straight to the manager.
  manager->OnAlternativeSelected(0);
  Seconds(4.0f);
  // The warning comes once for the conversation, not once for each step.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "without a dialog view"), 1);
  EXPECT_TRUE(panel.calls.size() == 1u);  // only the player's own StartDialog
}

TEST_F(DialogManagerTest, APauseTagPausesWhenItsLineIsDoneUnlessPausesAreIgnored) {
  for (const bool handlePause : {true, false}) {
    SCOPED_TRACE(handlePause);
    Character* captain = Npc("Captain");
    // The bool adds 0 or 1, so the rounds use dialog 10 named "Pause1" and dialog 9 named "Pause0"
    // and do not collide in the cache.
    auto dialog =
        AddDialog(Briefing(9 + handlePause, "Pause" + std::to_string(handlePause), Tags("pause")));
    manager->Parser()->HandlePause = handlePause;
    ASSERT_TRUE(manager->StartDialog(dialog, player, captain));
    // Two seconds fall within the line's display time and four lie beyond it, so the checks stand
    // on either side of the moment at which the tag takes effect.
    Seconds(2.0f);
    EXPECT_TRUE(manager->IsInDialog());  // not before the line is done
    Seconds(2.0f);
    EXPECT_EQ(manager->IsInDialog(), !handlePause);
    // Holds in both rounds: a paused conversation leaves its frame with the captain, and one that
    // ignores the pause is still running on it.
    EXPECT_EQ(captain->CurrentDialogFrame != nullptr, true);
    manager->EndDialog();
  }
}

TEST_F(DialogManagerTest, FastModeAdvancesALineWithChildrenAtOnce) {
  Character* captain = Npc("Captain");
  manager->SetFastDialogs(true);
  ASSERT_TRUE(manager->StartDialog(
      AddDialog(DialogText(
          12, "12_Fast",
          Line(1, false, "Captain", "One.", Children(Line(2, false, "Captain", "Two."))))),
      player, captain));
  Frames(1, 0.1f);
  EXPECT_EQ(Calls("SetText"), (std::vector<std::string>{"SetText D12F1", "SetText D12F2"}));
  Seconds(2.0f);
  EXPECT_TRUE(manager->IsInDialog());  // the last line still waits for its display time
  Seconds(1.5f);
  EXPECT_FALSE(manager->IsInDialog());
}

TEST_F(DialogManagerTest, ReplacingTheViewMovesTheSelectionListener) {
  testsupport::ScriptedDialogPanel second;
  // Removing the listener from the old view is what keeps a choice made there from reaching the
  // conversation. Switching back checks the same for the second view.
  manager->SetDialogPanel(&second);
  EXPECT_EQ(panel.ListenerCount(), 0u);
  EXPECT_EQ(second.ListenerCount(), 1u);
  manager->SetDialogPanel(&panel);
  EXPECT_EQ(second.ListenerCount(), 0u);
}

// The road of one conversation, on the content library: the cook's line waits for its time and
// voice, the learner's answers are filtered and shuffled, and the chosen answer's scores and tags
// go out in order.
class ContentConversationTest : public DialogRunnerTest {
 protected:
  void SetUp() override {
    DialogRunnerTest::SetUp();
    DialogCache::LoadAllDialogs();
    engine::SceneObject* audio = engine::SceneObject::Create("Audio");
    audio->AddComponent<AudioManager>();
    auto* voices = engine::SceneObject::Create("Voices")->AddComponent<AudioCollection>();
    // The cook's opening line speaks for 4.5 s, longer than its 3 s display time.
    voices->dialogAudio = {engine::AudioClip::Create("D110F1", 4 * 8000 + 4000, 1, 8000)};
    Frames(1, 0.1f);
  }
};

TEST_F(ContentConversationTest, GalleyCheckFromStartToEnd) {
  Character* cook = Npc("Cook");
  ASSERT_TRUE(DialogCache::GetDialog("GalleyCheck"));
  ASSERT_TRUE(manager->StartDialog("GalleyCheck", player, cook));
  EXPECT_EQ(Calls("SetText"), (std::vector<std::string>{"SetText D110F1"}));
  EXPECT_TRUE(cook->HasTag("showed_galley"));

  // 3.5 seconds lie between the display time of 3 and the voice's 4.5, so this catches a line that
  // waits for one of them only. The next step brings the total to 5, past both.
  Seconds(3.5f);  // display time over, voice still speaking
  EXPECT_TRUE(Calls("SetAlternatives").empty());
  Seconds(1.5f);
  ASSERT_EQ(Calls("SetAlternatives").size(), 1u);
  // The fire-blanket question needs a mood the cook's mindsets would have to report; he has none.
  std::vector<int> offered;
  // Sorted before comparing, because this test is about which answers pass the filter and not
  // about their shuffled order.
  for (const auto* node : panel.alternatives) offered.push_back(node->Id);
  std::sort(offered.begin(), offered.end());
  EXPECT_EQ(offered, (std::vector<int>{3, 5}));

  panel.Choose(panel.IndexOf(3));
  // The score is there as soon as the choice is made, before another frame runs.
  EXPECT_EQ(player->scores,
            (std::vector<testsupport::DialogTestPlayer::Score>{{"inspection", -1}}));
  Seconds(0.5f);
  EXPECT_FALSE(manager->IsInDialog());
  EXPECT_EQ(panel.calls.back(), "EndDialog");
  EXPECT_TRUE(cook->HasTag("HadTalk"));

  // The order matters as much as the set: the answer's node is announced before its two tags, and
  // the end comes after both.
  EXPECT_EQ(Kinds(),
            (std::vector<Type>{Type::DIALOG_START, Type::DIALOG_NODE, Type::DIALOG_NPC_START_TALK,
                               Type::NPC_TAG_ADDED, Type::DIALOG_NODE, Type::DIALOG_TAG,
                               Type::DIALOG_TAG, Type::DIALOG_END}));
  const auto tags = Payloads(Type::DIALOG_TAG);
  EXPECT_EQ(std::any_cast<std::string>(tags[0]), "removegametag:asked_about_fire_blanket");
  EXPECT_EQ(std::any_cast<std::string>(tags[1]), "mood_down");
  const auto added = Payloads(Type::NPC_TAG_ADDED);
  EXPECT_EQ(std::any_cast<std::string>(std::any_cast<const ObjectArray&>(added[0])[0]),
            "showed_galley");
}

TEST_F(ContentConversationTest, TheOfferedOrderFollowsTheSeed) {
  auto offeredOrder = [this](std::uint32_t seed) {
    // The seed must be set before the start, as the answers are shuffled somewhere between there
    // and the moment they are offered.
    engine::Random::SetGlobalSeed(seed);
    // Cleared so that a run that offers nothing yields an empty order instead of repeating the one
    // before.
    panel.alternatives.clear();
    EXPECT_TRUE(manager->StartDialog("GalleyCheck", player, Npc("Cook")));
    Seconds(5.0f);
    std::vector<int> order;
    for (const auto* node : panel.alternatives) order.push_back(node->Id);
    manager->EndDialog();
    return order;
  };
  const auto first = offeredOrder(7);
  EXPECT_EQ(offeredOrder(7), first);
  bool otherOrderSeen = false;
  // A different seed may well give the same order, with just two answers to arrange, so one other
  // seed would prove nothing. The loop tries 1 to 19 and stops at the first order that differs.
  for (std::uint32_t seed = 1; seed < 20 && !otherOrderSeen; ++seed) {
    otherOrderSeen = offeredOrder(seed) != first;
  }
  EXPECT_TRUE(otherOrderSeen);
}

}  // namespace
}  // namespace Core::Dialogs
