/*
 * Runs overheard conversations in a small scene and checks what the learner would see and hear. A
 * test builds a dialog as XML from nested Line values, adds voice clips named after dialog and
 * node ("D7F2" is node 2 of dialog 7), starts it through Play and lets time pass with Frames or
 * Seconds. The outcome is then read from the bus messages, the clip on the audio channel, the
 * lip-sync components and the panel. The bus only queues, so the helpers that read messages
 * deliver them first, and what they return adds up until Forget clears it.
 */
#include "dialogs/autonome_npc_conversation.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "characters/lipsync_manager.h"
#include "dialogs/audio/audio_collection.h"
#include "dialogs/audio/audio_collection_base.h"
#include "dialogs/audio/audio_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/ui/canvas.h"
#include "tests/support/dialog_runner_fixture.h"
#include "tests/support/misc_stepped_panel.h"
#include "ui/panels/panel_supervisor.h"

namespace Core::Dialogs {
namespace {

using testsupport::DialogRunnerTest;
using Type = MessageSystem::Message::Type;
using Gui::PanelSupervision::PanelSupervisor;
using Gui::PanelSupervision::TransitionState;
using MessageSystem::ObjectArray;
using NodePtr = std::shared_ptr<Models::DialogNode>;

// A line of a dialog in the library's XML, with the lines that may follow it.
struct Line {
  int id;
  std::string speaker;  // "" for a player line
  // A vector may name the still incomplete Line as its element type, which lets lines nest to any
  // depth. The order counts, because the conversation follows the first entry.
  std::vector<Line> next = {};
  std::string extra = {};  // further elements of the node, such as links

  // Writes the node and, by calling itself, the whole tree below it. An empty speaker makes a
  // player line: {3, ""} becomes node 3 with player set to true and an empty NPC name. Nothing is
  // escaped, so speakers must not contain XML special characters, while `extra` goes in as it
  // stands and has to be well-formed itself.
  std::string Xml() const {
    std::string xml = "<DialogNode id=\"" + std::to_string(id) + "\" player=\"" +
                      (speaker.empty() ? "true" : "false") + "\"><NPC name=\"" + speaker +
                      "\" gender=\"Male\"/><LanguageSpecifications><LanguageSpecification "
                      "language=\"english\"><Phrase>Line " +
                      std::to_string(id) + "</Phrase></LanguageSpecification>" +
                      "</LanguageSpecifications>" + extra;
    if (!next.empty()) {
      xml += "<Children>";
      for (const Line& line : next) xml += line.Xml();
      xml += "</Children>";
    }
    return xml + "</DialogNode>";
  }
};

// The id ends up in the clip names, so it has to agree with the dialogId given to Voice, which
// assumes 7. The name is what Play looks up and is not escaped either.
std::string DialogXml(int id, const std::string& name, const std::vector<Line>& roots) {
  std::string xml = "<Dialog id=\"" + std::to_string(id) + "\"><Name>" + name + "</Name><Roots>";
  for (const Line& root : roots) xml += root.Xml();
  return xml + "</Roots></Dialog>";
}

// A clip provider that answers when the test says so, as one that downloads would.
class HeldClipProvider : public AudioCollectionBase {
 public:
  // Keeps the callback instead of calling it, so the line stays in its waiting state until a test
  // answers.
  bool GetClip(const std::string& clipName, PlayAction playAction) override {
    requests.push_back({clipName, std::move(playAction)});
    return true;
  }
  // Answers the oldest request; there must be one, since front() of an empty vector is undefined.
  // The request is moved out and erased before its callback runs, so that a callback leading to
  // another GetClip can append to the list without disturbing the entry in use.
  void Answer(engine::AudioClipPtr clip) {
    auto request = std::move(requests.front());
    requests.erase(requests.begin());
    request.second(std::move(clip));
  }
  // Clip name and callback of each unanswered request, oldest first. Tests also read and empty it
  // directly, to count requests or to hold on to a callback for a late answer.
  std::vector<std::pair<std::string, PlayAction>> requests;
};

// The settings of PlayFromStart, in the order of its parameters. Tests set them with designated
// initializers, which must follow the declaration order, so reordering the members breaks those
// calls.
struct Options {
  bool useRootNodes = true;
  int specificNode = 0;
  bool showInDialogPanel = true;
  bool signalMessageBus = true;
  bool stepMode = false;
  bool loopAtEnd = false;
  bool specialprogress = false;
};

// The learner's scene with the audio manager (its dialog channel plays the voices), a clip list,
// the panel "DialogPanel" under the supervisor, and the conversation component without a source
// of its own. Voice clips last 0.3 s unless a test says otherwise.
class NpcConversationTest : public DialogRunnerTest {
 protected:
  // The audio manager is created before the first frame because the conversation, having no
  // source, takes the manager's dialog channel when it starts. The warning about this is therefore
  // in the log before a test body begins.
  void SetUp() override {
    DialogRunnerTest::SetUp();
    audio = engine::SceneObject::Create("Audio")->AddComponent<AudioManager>();
    voices = engine::SceneObject::Create("Voices")->AddComponent<AudioCollection>();
    engine::SceneObject* canvas = engine::SceneObject::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    dialogPanel = engine::SceneObject::CreateChild(AutonomeNpcConversation::kPanelName, *canvas)
                      ->AddComponent<testsupport::SteppedPanel>();
    engine::SceneObject::Create("Supervisor")->AddComponent<PanelSupervisor>();
    conversation = engine::SceneObject::Create("Mess")->AddComponent<AutonomeNpcConversation>();
    Frames(1, testsupport::kDialogStep);  // start steps
    captain = Npc("Captain");
    // The captain's rig carries the lip-sync on a child object, the mate's on the character's.
    captainLips =
        engine::SceneObject::CreateChild("Head", captain->Owner())->AddComponent<LipsyncManager>();
    mate = Npc("Mate");
    mateLips = mate->Owner().AddComponent<LipsyncManager>();
  }

  // Adds clips to those already in the list. The length is given in samples at a rate of 1000 per
  // second: 0.3 s gives 300 samples, and 300 / 1000 is 0.3 s again.
  void Voice(std::vector<int> nodeIds, float seconds = 0.3f, int dialogId = 7) {
    for (int id : nodeIds) {
      voices->dialogAudio.push_back(
          engine::AudioClip::Create("D" + std::to_string(dialogId) + "F" + std::to_string(id),
                                    static_cast<int>(seconds * 1000), 1, 1000));
    }
  }
  // The participants are fixed to the captain and the mate, so a line by another name, such as
  // "Stranger", has an absent speaker.
  void Play(const std::string& dialog, const Options& o = {}) {
    conversation->PlayFromStart(dialog, {captain, mate}, o.useRootNodes, o.specificNode,
                                o.showInDialogPanel, o.signalMessageBus, o.stepMode, o.loopAtEnd,
                                o.specialprogress);
  }
  // The bus only queues; this delivers what was sent so far.
  static void Pump() { DataCarrier::Instance().MessageBus().Update(); }
  // Delivers before clearing; otherwise messages still in the queue would arrive later and be
  // counted for the next case.
  void Forget() {
    Pump();
    sent.clear();
  }
  // Ids of the nodes announced so far, in order.
  std::vector<int> Announced() {
    // Without this, lines announced since the last delivery would be missing. The result covers
    // the time since the last Forget, not just what is new, so calling it twice in a row gives the
    // same list.
    Pump();
    std::vector<int> ids;
    for (const std::any& node : Payloads(Type::DIALOG_NODE)) {
      ids.push_back(std::any_cast<NodePtr>(node)->Id);
    }
    return ids;
  }
  engine::AudioSource& Channel() const { return *audio->Channel(AudioManager::c_dialogIndex); }
  std::vector<std::any> Ends() {
    Pump();
    return Payloads(Type::DIALOG_END);
  }
  // Tells which clip is set, not whether it sounds: a clip whose data is awaited is already on the
  // channel while isPlaying is false. No clip reads as an empty name, so comparisons need no null
  // check.
  std::string ClipOnChannel() const {
    return Channel().clip() ? Channel().clip()->Name() : std::string();
  }
  // The show transition counts as showing, because right after Play the panel may still be on its
  // way in.
  bool PanelShowing() const {
    return dialogPanel->State() == TransitionState::Shown ||
           dialogPanel->State() == TransitionState::ShowTransition;
  }

  AudioManager* audio = nullptr;
  AudioCollection* voices = nullptr;
  testsupport::SteppedPanel* dialogPanel = nullptr;
  AutonomeNpcConversation* conversation = nullptr;
  Character* captain = nullptr;
  Character* mate = nullptr;
  LipsyncManager* captainLips = nullptr;
  LipsyncManager* mateLips = nullptr;
};

// Each line has two children; the second is never reached.
std::string Branching() {
  // Taking first children gives 1, 2, 4, 6. Nodes 3, 5 and 7 are second children and would give
  // away a wrong turn.
  return DialogXml(7, "MessTalk",
                   {{1,
                     "Captain",
                     {{2, "Mate", {{4, "Captain", {{6, "Mate"}, {7, "Captain"}}}, {5, "Mate"}}},
                      {3, "Captain"}}}});
}

TEST_F(NpcConversationTest, PlaysTheFirstChildOfEachLineWithTheSpeakersLipsyncToTheEnd) {
  EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                      "No AudioSource set. Assigning dialogchannel from audiomanager"),
            1);
  EXPECT_EQ(conversation->audioSource.Get(), &Channel());
  auto dialog = AddDialog(Branching());
  // The lines that should not be reached have voices too, so a wrong branch would be heard rather
  // than pass in silence.
  Voice({1, 2, 3, 4, 5, 6, 7});

  Play("MessTalk");
  // No frame has passed since Play: the first line is announced and voiced within the call itself.
  ASSERT_EQ(Announced(), (std::vector<int>{1}));
  EXPECT_EQ(std::any_cast<NodePtr>(Payloads(Type::DIALOG_NODE)[0]), dialog->Roots[0]);
  EXPECT_EQ(ClipOnChannel(), "D7F1");
  EXPECT_TRUE(Channel().isPlaying());
  EXPECT_EQ(captainLips->CurrentAudioSource(), &Channel());
  EXPECT_EQ(captainLips->CurrentAudioClip()->Name(), "D7F1");
  EXPECT_TRUE(conversation->IsPlayingDialogPhrase());
  EXPECT_TRUE(PanelShowing());

  // The first line lasts 0.3 s and the second runs until at least 0.6 s, so 0.5 s falls within the
  // second.
  Seconds(0.5f);
  EXPECT_EQ(ClipOnChannel(), "D7F2");
  EXPECT_EQ(mateLips->CurrentAudioClip()->Name(), "D7F2");
  EXPECT_EQ(captainLips->CurrentAudioClip()->Name(), "D7F1");  // not his line

  // The four lines take about 1.2 s together, so this leaves ample time to reach the end.
  Seconds(3);
  EXPECT_EQ(Announced(), (std::vector<int>{1, 2, 4, 6}));
  EXPECT_EQ(Calls("SetText"), (std::vector<std::string>{"SetText D7F1", "SetText D7F2",
                                                        "SetText D7F4", "SetText D7F6"}));
  EXPECT_FALSE(conversation->Playing());
  EXPECT_EQ(conversation->NodeToPlay()->Id, 6);
  EXPECT_EQ(conversation->PreviousNode()->Id, 4);
  // The end, once, with the dialog's name and two empty slots.
  const auto ends = Ends();
  ASSERT_EQ(ends.size(), 1u);
  const auto& end = std::any_cast<const ObjectArray&>(ends[0]);
  ASSERT_EQ(end.size(), 3u);
  EXPECT_EQ(std::any_cast<std::string>(end[0]), "MessTalk");
  EXPECT_FALSE(end[1].has_value());
  EXPECT_FALSE(end[2].has_value());
  EXPECT_EQ(Kinds(), (std::vector<Type>{Type::DIALOG_NODE, Type::DIALOG_NODE, Type::DIALOG_NODE,
                                        Type::DIALOG_NODE, Type::DIALOG_END}));
  Seconds(1);
  EXPECT_FALSE(PanelShowing());
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "Mate: Line 6"), 1);
}

TEST_F(NpcConversationTest, QuietOptionsNeitherShowNorAnnounce) {
  AddDialog(Branching());
  Voice({1, 2, 4, 6});
  Play("MessTalk", {.showInDialogPanel = false, .signalMessageBus = false});
  Seconds(3);
  // Needed for the next check to mean anything: an undelivered message would leave `sent` empty as
  // well.
  Pump();
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(panel.calls.empty());
  EXPECT_FALSE(PanelShowing());
  EXPECT_EQ(conversation->NodeToPlay()->Id, 6);  // it still ran to the end
}

TEST_F(NpcConversationTest, ThePanelStaysWhileTheLearnerIsInAConversation) {
  AddDialog(Branching());
  // Neither of the two player answers is picked, so the learner's own dialog is still open when
  // the overheard one ends.
  AddDialog(DialogXml(9, "Briefing", {{1, "Captain", {{2, ""}, {3, ""}}}}));
  ASSERT_TRUE(manager->StartDialog("Briefing", player, captain));
  Voice({1, 2, 4, 6});
  Play("MessTalk");
  Seconds(3);
  EXPECT_EQ(Ends().size(), 1u);
  // In the first test the same wait finds the panel gone; here the learner's open dialog keeps it
  // up.
  Seconds(1);
  EXPECT_TRUE(manager->IsInDialog());
  EXPECT_TRUE(PanelShowing());
}

TEST_F(NpcConversationTest, TheFirstLineIsChosenByRootIndexOrNodeId) {
  // Dialog 8 holds a line that dialog 7 grafts into its own tree.
  AddDialog(DialogXml(8, "Elsewhere", {{20, "Mate", {{21, "Captain"}}}}));
  // Indexes and ids are chosen not to coincide: index 1 is node 10 and index 2 is node 30. Reading
  // an index as an id, or the reverse, would thus give a different first line or none.
  AddDialog(DialogXml(7, "Roots",
                      {{1, "Captain", {{2, "Mate", {{3, "Captain"}}}}},
                       {10,
                        "Mate",
                        {{11,
                          "Captain",
                          {},
                          "<Links><TreeLink>D8F20</TreeLink>"
                          "</Links>"}}},
                       {30, "Captain"}}));
  struct Case {
    const char* what;
    bool useRootNodes;
    int specificNode;
    int expectedFirst;
  };
  const Case cases[] = {
      {"first root", true, 0, 1},
      {"second root", true, 1, 10},
      {"last root", true, 2, 30},
      {"a node deep in the tree", false, 3, 3},
      {"a grafted node of another dialog", false, 20, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Forget();
    Play("Roots", {.useRootNodes = c.useRootNodes, .specificNode = c.specificNode});
    ASSERT_EQ(Announced(), (std::vector<int>{c.expectedFirst}));
    EXPECT_EQ(conversation->NodeToPlay()->Id, c.expectedFirst);
    EXPECT_EQ(conversation->PreviousNode(), nullptr);
    // This queues an end message, which the Forget of the next case throws away.
    conversation->StopDialog();
  }

  // -1 picks any root, each of them over enough tries.
  std::vector<int> picked;
  // Fixed seeds make the picks repeatable. If the picks are even, thirty draws from three roots
  // miss a given root with a chance of (2/3)^30, about 5 in a million.
  for (std::uint32_t seed = 1; seed <= 30; ++seed) {
    engine::Random::SetGlobalSeed(seed);
    Forget();
    // No stop is needed between rounds, since a new start replaces the conversation under way.
    Play("Roots", {.useRootNodes = true, .specificNode = -1});
    ASSERT_EQ(Announced().size(), 1u);
    picked.push_back(Announced()[0]);
  }
  for (int root : {1, 10, 30}) {
    EXPECT_NE(std::find(picked.begin(), picked.end(), root), picked.end()) << root;
  }
  for (int id : picked) EXPECT_TRUE(id == 1 || id == 10 || id == 30) << id;
}

TEST_F(NpcConversationTest, AnUnknownDialogOrFirstLineIsReportedAndNothingPlays) {
  AddDialog(Branching());
  Voice({1, 2});
  struct Case {
    const char* dialog;
    bool useRootNodes;
    int specificNode;
    const char* error;
  };
  // Branching has a single root, so 0 and -1 are the root choices that work. -2 shows that -1
  // alone among negative numbers means a random root. The error texts differ from one another, so
  // a count of 1 holds without clearing the log between cases.
  const Case cases[] = {
      {"NoSuchTalk", true, 0, "no dialog named \"NoSuchTalk\""},
      {"MessTalk", true, 5, "has no root 5"},
      {"MessTalk", true, -2, "has no root -2"},
      {"MessTalk", false, 99, "has no node 99"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // A conversation under way is replaced by the failed start: it does not go on.
    Play("MessTalk");
    // Drops the announcement of the good conversation's first line, so a node announced from here
    // on would mean that it went on after the failed start.
    Forget();
    Play(c.dialog, {.useRootNodes = c.useRootNodes, .specificNode = c.specificNode});
    EXPECT_EQ(log.Count(engine::LogLevel::Error, c.error), 1);
    Seconds(1);
    EXPECT_TRUE(Announced().empty());
    EXPECT_FALSE(conversation->Playing());
    EXPECT_EQ(conversation->NodeToPlay(), nullptr);
  }
}

// Captain, Mate, the learner, Captain.
std::string WithPlayerLine() {
  return DialogXml(7, "Meeting", {{1, "Captain", {{2, "Mate", {{3, "", {{4, "Captain"}}}}}}}});
}

TEST_F(NpcConversationTest, StepModeStopsAfterEachLineAndSpecialProgressOnlyBeforePlayerLines) {
  AddDialog(WithPlayerLine());
  Voice({1, 2, 3, 4});
  struct Case {
    bool stepMode;
    bool specialprogress;
    std::vector<int> played;
  };
  const Case cases[] = {
      {false, false, {1, 2, 3, 4}},
      {false, true, {1, 2, 3, 4}},
      {true, false, {1}},
      {true, true, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stepMode) + std::to_string(c.specialprogress));
    Forget();
    Play("Meeting", {.stepMode = c.stepMode, .specialprogress = c.specialprogress});
    // All four lines fit into about 1.2 s, so a shorter list comes from the mode and not from lack
    // of time.
    Seconds(3);
    EXPECT_EQ(Announced(), c.played);
    conversation->StopDialog();
  }
}

TEST_F(NpcConversationTest, ContinueAnnouncesTheEndFirstThenPlaysTheNextLine) {
  AddDialog(WithPlayerLine());
  Voice({1, 2, 3, 4});
  Play("Meeting", {.stepMode = true, .specialprogress = true});
  Seconds(3);
  ASSERT_EQ(Announced(), (std::vector<int>{1, 2}));
  EXPECT_FALSE(conversation->Playing());

  conversation->ContinueDialog();
  Pump();
  EXPECT_EQ(Kinds(), (std::vector<Type>{Type::DIALOG_NODE, Type::DIALOG_NODE, Type::DIALOG_END}));
  EXPECT_TRUE(conversation->Playing());
  Frames(1, testsupport::kDialogStep);
  EXPECT_EQ(Announced(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ClipOnChannel(), "D7F3");  // the learner's line is voiced, without lip-sync
  EXPECT_EQ(captainLips->CurrentAudioClip()->Name(), "D7F1");
  EXPECT_EQ(mateLips->CurrentAudioClip()->Name(), "D7F2");
  Seconds(3);  // the captain's answer follows by itself; the last line waits
  EXPECT_EQ(Announced(), (std::vector<int>{1, 2, 3, 4}));
  // Still the end announced by ContinueDialog. Coming to rest after the last line in step mode
  // announces none.
  EXPECT_EQ(Ends().size(), 1u);

  // Going on from the last line ends the dialog: once for the stop, once for the end.
  conversation->ContinueDialog();
  Seconds(1);
  // One from the first ContinueDialog and two from the second.
  EXPECT_EQ(Ends().size(), 3u);
  EXPECT_FALSE(conversation->Playing());
}

TEST_F(NpcConversationTest, PauseOnNextNodeLetsTheCurrentLineFinish) {
  AddDialog(WithPlayerLine());
  Voice({1, 2, 3, 4});
  Play("Meeting");
  // Playing turns false at once, yet the voice goes on. Unlike StopDialog, pausing announces no
  // end, as checked further down.
  conversation->PauseOnNextNode();
  EXPECT_TRUE(Channel().isPlaying());
  Seconds(2);
  EXPECT_EQ(Announced(), (std::vector<int>{1}));
  EXPECT_TRUE(Ends().empty());
  conversation->ContinueDialog();
  Seconds(3);
  EXPECT_EQ(Announced(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(NpcConversationTest, LoopAtEndRepeatsTheLastLineWithItsVoiceAndNeverEnds) {
  AddDialog(DialogXml(7, "Argument", {{1, "Captain", {{2, "Mate"}}}}));
  Voice({1, 2});
  Play("Argument", {.loopAtEnd = true});
  int restarts = 0;
  float lastTime = 0;
  for (int frame = 0; frame < 40; ++frame) {
    Frames(1, testsupport::kDialogStep);
    // A repeated line puts a clip of the same name on the channel, so the name cannot show a new
    // start; the playing position falling back between two frames does.
    if (ClipOnChannel() == "D7F2" && Channel().time() < lastTime) ++restarts;
    lastTime = Channel().time();
  }
  const std::vector<int> announced = Announced();
  ASSERT_GE(announced.size(), 6u);
  EXPECT_EQ(announced[0], 1);
  for (std::size_t i = 1; i < announced.size(); ++i) EXPECT_EQ(announced[i], 2);
  EXPECT_GE(restarts, 4);
  EXPECT_TRUE(Ends().empty());
  // Repeating the last line does not make it its own predecessor: the previous node stays the line
  // before the loop.
  EXPECT_EQ(conversation->PreviousNode()->Id, 1);

  conversation->StopDialog();
  EXPECT_FALSE(Channel().isPlaying());
  // Taken after the stop and with the queue delivered, so a further announcement could come only
  // from a conversation that is still running.
  const std::size_t before = Announced().size();
  Seconds(1);
  EXPECT_EQ(Announced().size(), before);
  EXPECT_EQ(Ends().size(), 1u);
}

TEST_F(NpcConversationTest, AClipThatNeverLoadsPlaysThreeSecondsAfterItArrived) {
  AddDialog(DialogXml(7, "Slow", {{1, "Captain", {{2, "Mate"}}}}));
  auto never = engine::AudioClip::Pending("D7F1");
  voices->dialogAudio = {never};
  Play("Slow");
  EXPECT_TRUE(conversation->IsWaitingForClip());
  EXPECT_EQ(Channel().clip(), never);
  EXPECT_FALSE(Channel().isPlaying());
  EXPECT_EQ(captainLips->CurrentAudioClip(), never);  // the mouth is set up at once
  // 2.8 s stays under kClipLoadWaitSeconds (3 s), and the 0.4 s added below brings the total to
  // 3.2 s, just past it.
  Seconds(2.8f);
  EXPECT_FALSE(Channel().isPlaying());
  EXPECT_TRUE(conversation->IsPlayingDialogPhrase());
  EXPECT_EQ(Announced(), (std::vector<int>{1}));  // waiting holds the conversation
  Seconds(0.4f);
  EXPECT_TRUE(Channel().isPlaying());
  EXPECT_FALSE(conversation->IsWaitingForClip());
}

TEST_F(NpcConversationTest, ALineWhoseSpeakerIsAbsentIsShownButNotVoicedAndMovesOn) {
  AddDialog(DialogXml(7, "Visitor", {{1, "Captain", {{2, "Stranger", {{3, "Mate"}}}}}}));
  Voice({1, 2, 3});
  Play("Visitor");
  int frames = 0;
  while (Announced().size() < 2 && frames++ < 20) Frames(1, testsupport::kDialogStep);
  ASSERT_EQ(Announced(), (std::vector<int>{1, 2}));
  EXPECT_EQ(Calls("SetText").back(), "SetText D7F2");
  EXPECT_FALSE(conversation->IsPlayingDialogPhrase());
  EXPECT_NE(ClipOnChannel(), "D7F2");
  Frames(1, testsupport::kDialogStep);
  EXPECT_EQ(Announced(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ClipOnChannel(), "D7F3");
}

TEST_F(NpcConversationTest, AnAwaitedClipHoldsTheConversationAndAsksOnlyOnce) {
  auto* held = engine::SceneObject::Create("Downloads")->AddComponent<HeldClipProvider>();
  // Gives the provider its start step before the first line asks for a clip.
  Frames(1, testsupport::kDialogStep);
  AddDialog(DialogXml(7, "Held", {{1, "Captain", {{2, "Mate"}}}}));
  Play("Held");
  Seconds(2);
  EXPECT_EQ(Announced(), (std::vector<int>{1}));
  // Two seconds of waiting have left a single request, so the clip is not asked for again in each
  // frame.
  ASSERT_EQ(held->requests.size(), 1u);
  EXPECT_EQ(held->requests[0].first, "D7F1");
  // The voice starts inside the callback, with no frame in between, since this clip's data is
  // already there.
  held->Answer(engine::AudioClip::Create("D7F1", 300, 1, 1000));
  EXPECT_TRUE(Channel().isPlaying());
  Seconds(1);
  EXPECT_EQ(Announced(), (std::vector<int>{1, 2}));
  ASSERT_EQ(held->requests.size(), 1u);
  EXPECT_EQ(held->requests[0].first, "D7F2");

  held->Answer(nullptr);  // a clip the provider does not have: the conversation goes on
  EXPECT_FALSE(conversation->IsWaitingForClip());
  Seconds(0.5f);
  EXPECT_EQ(Ends().size(), 1u);
}

// A conversation that was stopped, continued or replaced while its clip was on its way, or while
// the clip's data was awaited, must never start that voice later.
TEST_F(NpcConversationTest, AVoiceCalledOffWhileAwaitedNeverStarts) {
  auto* held = engine::SceneObject::Create("Downloads")->AddComponent<HeldClipProvider>();
  Frames(1, testsupport::kDialogStep);
  AddDialog(DialogXml(7, "Held", {{1, "Captain", {{2, "Mate"}}}}));
  // The speaker is absent, so replacing a conversation with this dialog asks for no clip of its
  // own and IsWaitingForClip can be expected to be false.
  AddDialog(DialogXml(8, "Other", {{1, "Stranger"}}));
  enum class CallOff { Stop, Continue, Replace };
  struct Case {
    const char* what;
    bool dataPending;  // the clip has arrived and its data is awaited
    CallOff callOff;
  };
  const Case cases[] = {
      {"stopped while fetched", false, CallOff::Stop},
      {"stopped while loading", true, CallOff::Stop},
      {"continued while fetched", false, CallOff::Continue},
      {"replaced while fetched", false, CallOff::Replace},
      {"replaced while loading", true, CallOff::Replace},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the case before left on the channel, so the final check sees this case's clip or
    // none.
    Channel().Stop();
    Channel().SetClip(nullptr);
    held->requests.clear();
    Play("Held");
    ASSERT_EQ(held->requests.size(), 1u);
    auto clip = c.dataPending ? engine::AudioClip::Pending("D7F1")
                              : engine::AudioClip::Create("D7F1", 300, 1, 1000);
    // Taken out of the provider so that it can be called after the call-off, like a download
    // finishing too late.
    auto answer = std::move(held->requests[0].second);
    held->requests.clear();
    // An answer that comes too late must leave the mouth alone. With the data pending the answer
    // comes before the call-off and sets the mouth up at once, so the comparison below is left out
    // there.
    engine::AudioClip* lipsClipBefore = captainLips->CurrentAudioClip().get();
    if (c.dataPending) answer(clip);
    switch (c.callOff) {
      case CallOff::Stop:
        conversation->StopDialog();
        break;
      case CallOff::Continue:
        conversation->ContinueDialog();
        break;
      case CallOff::Replace:
        Play("Other");
        break;
    }
    if (!c.dataPending) answer(clip);
    EXPECT_FALSE(conversation->IsWaitingForClip());
    // Longer than the 3 s wait for clip data, so a wait that had survived would have started the
    // voice by now.
    Seconds(4);
    EXPECT_FALSE(Channel().isPlaying() && Channel().clip() == clip);
    if (!c.dataPending) {
      EXPECT_EQ(captainLips->CurrentAudioClip().get(), lipsClipBefore);
    }
  }
  // Two of the five cases call off a wait for clip data, and each logs this once; an outdated
  // request is dropped without the message.
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "Cancelled"), 2);
}

TEST_F(NpcConversationTest, ASourceOfItsOwnPlaysTheVoiceWithoutTelephoneFilters) {
  engine::SceneObject* loudspeaker = engine::SceneObject::Create("Loudspeaker");
  auto* own = loudspeaker->AddComponent<engine::AudioSource>();
  // Puts the telephone filters on beforehand, so finding them off later shows that playing the
  // voice removed them.
  audio->HandleFilterSet(AudioManager::FilterSet::Telephone, own);
  auto* announcer = loudspeaker->AddComponent<AutonomeNpcConversation>();
  announcer->audioSource = own;
  // Removes the warning logged for the fixture's own conversation, so the count below concerns the
  // announcer alone.
  log.Clear();
  Frames(1, testsupport::kDialogStep);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "No AudioSource set"), 0);

  AddDialog(DialogXml(7, "Announcement", {{1, "Captain"}}));
  Voice({1});
  announcer->PlayFromStart("Announcement", {captain}, true, 0, false, false, false, false, false);
  EXPECT_TRUE(own->isPlaying());
  EXPECT_EQ(own->clip()->Name(), "D7F1");
  EXPECT_FALSE(own->filters().highPass.enabled || own->filters().lowPass.enabled ||
               own->filters().distortion.enabled);
  EXPECT_FALSE(Channel().isPlaying());
  EXPECT_EQ(captainLips->CurrentAudioSource(), own);
  EXPECT_TRUE(announcer->IsPlayingDialogPhrase());
  // The two conversations have separate sources, so one speaking does not make the other appear
  // busy.
  EXPECT_FALSE(conversation->IsPlayingDialogPhrase());
}

TEST_F(NpcConversationTest, ASceneFileWiresTheSourceAndTheLipsync) {
  // The reference gives an object's name, here the very object that carries the conversation, and
  // the field receives the AudioSource found on it. The bosun's lip-sync sits on a child object,
  // so LipsyncManager::Of has to look below the character's own object to find it.
  const nlohmann::json doc = nlohmann::json::parse(R"({"objects": [
      {"name": "Radio", "components": [
          {"type": "Engine.AudioSource"},
          {"type": "Core.Dialogs.AutonomeNpcConversation",
           "fields": {"audioSource": {"ref": "Radio"}}}]},
      {"name": "Bosun", "components": [{"type": "Core.Character"}],
       "children": [{"name": "Head", "components": [{"type": "Core.LipsyncManager"}]}]}]})");
  ASSERT_TRUE(engine::SceneFile::Build(engine::Scenes::CreateScene("Deck"), doc, "deck.json"));
  engine::SceneObject* radio = engine::Scenes::Find("Radio");
  ASSERT_NE(radio, nullptr);
  auto* wired = radio->GetComponent<AutonomeNpcConversation>();
  ASSERT_NE(wired, nullptr);
  EXPECT_EQ(wired->audioSource.Get(), radio->GetComponent<engine::AudioSource>());
  auto* bosun = engine::Scenes::Find("Bosun")->GetComponent<Character>();
  EXPECT_EQ(LipsyncManager::Of(bosun),
            engine::Scenes::Find("Bosun/Head")->GetComponent<LipsyncManager>());
}

}  // namespace
}  // namespace Core::Dialogs
