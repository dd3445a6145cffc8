#include "game/scenarios/sc_job_planning_mess.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "dialogs/autonome_npc_conversation.h"
#include "engine/core/scene_object.h"
#include "engine/nav/nav_mesh.h"
#include "tests/support/story_world.h"
#include "tests/support/vector_expect.h"

namespace {

using testsupport::RecordingScenario;
using Mess = ScPartThreeMess;
using Chatter = Core::Dialogs::AutonomeNpcConversation;

// A dialog "<id>_<name>" of the library with `roots` root lines, each the Captain's line
// "<name> <index>", so a test can tell which root a conversation began with.
void UseRoots(const std::string& idAndName, int roots) {
  const std::string name = idAndName.substr(idAndName.find('_') + 1);
  std::string xml = "<Dialog id=\"" + idAndName.substr(0, idAndName.find('_')) + "\"><Name>" +
                    name + "</Name><Roots>";
  for (int i = 0; i < roots; ++i) {
    xml += "<DialogNode id=\"" + std::to_string(i + 1) +
           "\" player=\"false\"><NPC name=\"Captain\" gender=\"Male\"/><LanguageSpecifications>"
           "<LanguageSpecification language=\"english\"><Phrase>" +
           name + " " + std::to_string(i) +
           "</Phrase></LanguageSpecification></LanguageSpecifications><Meta><OverrideTime>"
           "1000000</OverrideTime></Meta></DialogNode>";
  }
  auto parsed = Core::Dialogs::Models::DialogXml::Parse(xml + "</Roots></Dialog>", "test");
  ASSERT_TRUE(parsed) << parsed.Error();
  Core::Dialogs::DialogCache::AllDialogs.push_back(*parsed);
  Core::Dialogs::DialogCache::ResolveDialogs();
}

// The root a chatter began its chat with, or -1 when it plays nothing.
int RootOf(const Chatter& chatter) {
  if (!chatter.DialogToPlay() || !chatter.NodeToPlay()) return -1;
  const auto& roots = chatter.DialogToPlay()->Roots;
  for (std::size_t i = 0; i < roots.size(); ++i) {
    if (roots[i] == chatter.NodeToPlay()) return static_cast<int>(i);
  }
  return -1;
}

// The job-planning mess on its own small scene: the four chatting crew members, the obstacle, the
// door, the panels with their receivers, the two pairs' conversation players, the driver's
// front-of-ship spot, and the planning meeting as the recording scenario that follows. The
// conversation players sit on inactive objects, so a chat ends only when a test ends it.
class JobPlanningMessTest : public testsupport::StoryWorld {
 protected:
  void SetUp() override {
    moreCast = {"Cadet", "Lookout"};
    StoryWorld::SetUp();
    UseTexts({"03_Door_MessHallPartThree", "click_to_enter", "leave_room",
              "03_Shipfront_before_WorkOrderMeeting"});
    UseSounds({"doorClose", "ferry", "chipambience"});
    UseRoots(Mess::kCookCadetChat, 3);
    UseRoots(Mess::kBosunLookoutChat, 3);
    UseRoots(Mess::kCookTalk, 1);
    UseRoots(Mess::kBosunTalk, 1);
    introText = MessagePanel("ScenarioIntroPanel");
    fadeText =
        panels->GetPanel("FadeTextPanel")->SceneObject().AddComponent<PanelMessageReceiver>();
    AddPanel("BlackOut");
    front = engine::SceneObject::Create("FrontShip", game);
    front->GetTransform().SetPosition({0, 20, -50});
    master->frontShipCamTrans = engine::Ref<engine::SceneObject>(front);

    mess = Stage<Mess>(ScenarioType::MessPartThree,
                       {Cast::Cadet, Cast::ChCook, Cast::Bosun, Cast::Lookout}, {"PlayerStart"},
                       {"Initial", "LookAtDoor", "LookAtChCook", "LookAtBosun"}, {"DoorButton"});
    mess->belongsToChapter = Chapters::JobPlanning;
    // The bosun's own talk button, as every crew member has one in the game scene.
    Registry().GetC("Bosun")->WorldButton = engine::Ref<WorldButton>(
        WorldButtonObject("TalkButton", Registry().GetC("Bosun")->Character->Owner(), true)
            ->GetComponent<WorldButton>());
    cookChat = AddChatter("CookCadetChat");
    bosunChat = AddChatter("BosunLookoutChat");
    mess->cookCadetAutoDialog = engine::Ref<Chatter>(cookChat);
    mess->bosunLookoutAutoDialog = engine::Ref<Chatter>(bosunChat);
    obstacle =
        engine::SceneObject::Create("Obstacle", game)->AddComponent<engine::NavMeshObstacle>();
    mess->navMeshObstacle = engine::Ref<engine::NavMeshObstacle>(obstacle);
    mess->door = engine::Ref<engine::SceneObject>(engine::SceneObject::Create("Door", game));
    meeting = AddScenario(ScenarioType::PlanJobMeeting, SceneNames::None);
    meeting->showBlackOutOnStart = false;
    master->startScenarioType = ScenarioType::None;
    master->InitializeNow();
    Frames(1);
  }

  Chatter* AddChatter(const std::string& name) {
    engine::SceneObject* object = engine::SceneObject::Create(name, game);
    auto* chatter = object->AddComponent<Chatter>();
    object->SetActive(false);
    return chatter;
  }
  // A chat that runs out by itself: its end announced on the bus.
  void ChatEnds(Chatter& chatter) {
    chatter.StopDialog();
    Frames(2);
  }
  engine::Transform* LookTarget(const std::string& who) {
    return Registry().GetC(who)->FuseCharacterSetup->LookTarget();
  }
  engine::Transform* HeadOf(const std::string& who) {
    return Registry().GetC(who)->Animator->GetBoneTransform(engine::HumanBodyBones::Head);
  }
  bool Triggered(const char* who, const char* trigger) {
    return Registry().GetC(who)->Animator->IsTriggerSet(trigger);
  }
  engine::Transform* Lens() const { return &camera->customCamera->GetTransform(); }
  void Choose(const std::string& action) {
    const Pair pair = PairOf(action);
    ASSERT_NE(pair, nullptr) << action << " is not on offer";
    Press(*pair->CornerButton.Get());
    Frames(1);
  }
  // From the start to the offered talks.
  void ThroughTheDoor() {
    ASSERT_TRUE(Start(ScenarioType::MessPartThree));
    Seconds(3.1f);
    Choose(Mess::kEnter);
    Seconds(4.1f);
  }
  // The learner's talk with a pair: its button, the dialog 2 s on, and the dialog's end.
  void Join(const std::string& action, const std::string& firstLine) {
    Choose(action);
    Seconds(1.9f);
    EXPECT_FALSE(dialogs->IsInDialog());
    Seconds(0.2f);
    ASSERT_TRUE(dialogs->IsInDialog());
    ASSERT_FALSE(view.texts.empty());
    EXPECT_EQ(view.texts.back()->GetPhrase(), firstLine);
    dialogs->EndDialog();
    Frames(2);
  }
  bool MeetingRuns() const { return master->GetCurrentScenario() == meeting; }

  PanelMessageReceiver* introText = nullptr;
  PanelMessageReceiver* fadeText = nullptr;
  engine::SceneObject* front = nullptr;
  engine::NavMeshObstacle* obstacle = nullptr;
  Chatter* cookChat = nullptr;
  Chatter* bosunChat = nullptr;
  Mess* mess = nullptr;
  RecordingScenario* meeting = nullptr;
};

// The mess on stepped time: the door, both chats, a talk with each pair while the other pair
// chats on, only the leave button after both, and the walk-out to the planning meeting.
TEST_F(JobPlanningMessTest, TheMessFollowsItsTableFromTheDoorToTheMeeting) {
  ASSERT_TRUE(Start(ScenarioType::MessPartThree));
  EXPECT_FALSE(obstacle->Owner().activeSelf());
  EXPECT_TRUE(SameXZ(player->Owner().GetTransform().position(),
                     mess->GetNavNode("PlayerStart")->GetTransform().position()));
  EXPECT_TRUE(Triggered("Cadet", "StandIdle"));
  EXPECT_TRUE(Triggered("ChCook", "StandIdle"));
  EXPECT_TRUE(Triggered("Bosun", "MeetingMale"));
  EXPECT_TRUE(Triggered("Lookout", "SitMale"));
  for (const auto& [who, whose] : std::vector<std::pair<std::string, std::string>>{
           {"ChCook", "Cadet"}, {"Cadet", "ChCook"}, {"Bosun", "Lookout"}, {"Lookout", "Bosun"}}) {
    EXPECT_EQ(LookTarget(who), HeadOf(whose)) << who;
  }
  EXPECT_EQ(RootOf(*cookChat), -1) << "no chat before the learner is in";
  Seconds(2.9f);
  EXPECT_TRUE(Actions().empty());
  Seconds(0.2f);
  EXPECT_EQ(Actions(), std::vector<std::string>{Mess::kEnter});
  EXPECT_EQ(introText->Body(), "text of 03_Door_MessHallPartThree");
  EXPECT_TRUE(Shown("MovieBoarders"));

  // In: both chats from root 0, announced on the bus; the buttons 2 s after the pending event.
  Choose(Mess::kEnter);
  EXPECT_EQ(RootOf(*cookChat), 0);
  EXPECT_EQ(RootOf(*bosunChat), 0);
  EXPECT_TRUE(cookChat->SignalMessageBus());
  EXPECT_FALSE(cookChat->ShowInDialogPanel());
  EXPECT_EQ(mess->NextStoryEvent(), Mess::kEnableDialogs);
  Seconds(2.1f);
  EXPECT_EQ(mess->CurrentStoryEvent(), Mess::kEnableDialogs);
  EXPECT_FALSE(Shown("MovieBoarders"));
  EXPECT_FALSE(Shown("ScenarioIntroPanel"));
  Seconds(1.8f);
  EXPECT_TRUE(Actions().empty());
  Seconds(0.2f);
  EXPECT_EQ(Actions(),
            (std::vector<std::string>{Mess::kTalkToChCook, Mess::kTalkToBosun, Mess::kWalkOut}));

  // The cook: his chat stops without a new one, though its counter moves on; the pair turn to
  // the camera. The bosun's chat ending meanwhile starts his next one as usual.
  Choose(Mess::kTalkToChCook);
  Frames(2);
  EXPECT_FALSE(cookChat->Playing());
  EXPECT_EQ(mess->talkingIterator, 2);
  EXPECT_EQ(mess->CurrentStoryEvent(), Mess::kWaitForIt);
  EXPECT_EQ(LookTarget("ChCook"), Lens());
  EXPECT_EQ(LookTarget("Cadet"), Lens());
  EXPECT_TRUE(Shown("MovieBoarders"));
  Seconds(1.8f);
  EXPECT_FALSE(dialogs->IsInDialog());
  Seconds(0.2f);
  ASSERT_TRUE(dialogs->IsInDialog());
  EXPECT_EQ(view.texts.back()->GetPhrase(), "InTheMess 0");
  ChatEnds(*bosunChat);
  EXPECT_EQ(RootOf(*bosunChat), 1);
  EXPECT_TRUE(bosunChat->Playing());
  log.Clear();
  dialogs->EndDialog();
  Frames(2);
  // The bosun's chat end waited for the talk too, and performs the "WaitForIt" that
  // "_EnableButtons" left pending.
  EXPECT_TRUE(log.Contains("Starting StoryEvent _EnableButtons"));
  EXPECT_EQ(mess->NextStoryEvent(), Mess::kWaitForIt);
  EXPECT_EQ(RootOf(*cookChat), 2) << "the cook's chat resumes with the next root";
  EXPECT_EQ(LookTarget("ChCook"), HeadOf("Cadet"));
  EXPECT_EQ(LookTarget("Cadet"), HeadOf("ChCook"));
  EXPECT_FALSE(Shown("MovieBoarders"));
  EXPECT_EQ(Actions(), (std::vector<std::string>{Mess::kTalkToBosun, Mess::kWalkOut}));

  // The bosun: after both talks only the leave button is left.
  log.Clear();
  Join(Mess::kTalkToBosun, "MessRoom3 0");
  EXPECT_TRUE(log.Contains("Starting StoryEvent _EnableButtons"));
  EXPECT_EQ(LookTarget("Bosun"), HeadOf("Lookout"));
  EXPECT_EQ(Actions(), std::vector<std::string>{Mess::kWalkOut});

  // Out: both chats stop and none restarts; black, the ship's front, the meeting after 10 s.
  const int cookNext = mess->talkingIterator;
  const int bosunNext = mess->justTalkingIterator;
  Choose(Mess::kWalkOut);
  Frames(3);
  EXPECT_FALSE(cookChat->Playing());
  EXPECT_FALSE(bosunChat->Playing());
  EXPECT_EQ(mess->talkingIterator, cookNext);
  EXPECT_EQ(mess->justTalkingIterator, bosunNext);
  EXPECT_TRUE(Shown("BlackOut"));
  EXPECT_FALSE(Shown("GamePlayPanel"));
  Seconds(0.5f);
  testsupport::ExpectNear(CameraAt(), front->GetTransform().position(), 1e-3f, "front of ship");
  EXPECT_EQ(fadeText->Body(), "text of 03_Shipfront_before_WorkOrderMeeting");
  Seconds(9.3f);
  EXPECT_FALSE(MeetingRuns());
  ASSERT_TRUE(Until([&] { return MeetingRuns(); }, 30));
  EXPECT_FALSE(mess->IsRunning());
  EXPECT_TRUE(mess->Owner().activeSelf()) << "the mess's own ending keeps it active";
  EXPECT_TRUE(Actions().empty());
}

// Each pair's chats cycle through the roots 0, 1, 2 and back to 0, each pair on its own counter.
TEST_F(JobPlanningMessTest, EachPairsChatsCycleThroughTheirThreeRoots) {
  ThroughTheDoor();
  const struct {
    const char* name;
    Chatter* chatter;
    Chatter* other;
  } kPairs[] = {{"cook and cadet", cookChat, bosunChat},
                {"bosun and lookout", bosunChat, cookChat}};
  for (const auto& pair : kPairs) {
    SCOPED_TRACE(pair.name);
    Chatter& chatter = *pair.chatter;
    Chatter& other = *pair.other;
    const int otherRoot = RootOf(other);
    std::vector<int> roots{RootOf(chatter)};
    for (int chat = 0; chat < 3; ++chat) {
      ChatEnds(chatter);
      roots.push_back(RootOf(chatter));
    }
    EXPECT_EQ(roots, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(RootOf(other), otherRoot) << "the other pair's chat goes on untouched";
    EXPECT_EQ(mess->CurrentStoryEvent(), Mess::kWaitForIt);
  }
}

// A chat that ends in the 2 s after the door still leaves the learner the buttons.
TEST_F(JobPlanningMessTest, AChatEndingRightAfterTheDoorStillOffersTheTalks) {
  ASSERT_TRUE(Start(ScenarioType::MessPartThree));
  Seconds(3.1f);
  Choose(Mess::kEnter);
  ChatEnds(*cookChat);
  EXPECT_EQ(mess->CurrentStoryEvent(), Mess::kWaitForIt);
  Seconds(4.1f);
  EXPECT_EQ(Actions(),
            (std::vector<std::string>{Mess::kTalkToChCook, Mess::kTalkToBosun, Mess::kWalkOut}));
}

// A button pressed during a talk is performed when the talk ends, however many chats end
// meanwhile: its button is gone, so losing the press would leave the learner stuck.
TEST_F(JobPlanningMessTest, APressDuringATalkSurvivesTheChatsEndingMeanwhile) {
  for (const char* action : {Mess::kTalkToBosun, Mess::kWalkOut}) {
    SCOPED_TRACE(action);
    ThroughTheDoor();
    Choose(Mess::kTalkToChCook);
    ASSERT_TRUE(Until([&] { return dialogs->IsInDialog(); }, 60 * 3));
    Choose(action);
    for (int chat = 0; chat < 3; ++chat) ChatEnds(*bosunChat);
    EXPECT_EQ(mess->NextStoryEvent(), action);
    log.Clear();
    dialogs->EndDialog();
    Frames(2);
    EXPECT_TRUE(log.Contains(std::string("Starting StoryEvent ") + action));
    if (std::string(action) == Mess::kTalkToBosun) {
      Seconds(2.1f);
      ASSERT_TRUE(dialogs->IsInDialog());
      EXPECT_EQ(view.texts.back()->GetPhrase(), "MessRoom3 0");
      dialogs->EndDialog();
      Frames(2);
      EXPECT_EQ(Actions(), std::vector<std::string>{Mess::kWalkOut});
    } else {
      EXPECT_TRUE(Shown("BlackOut"));
      ASSERT_TRUE(Until([&] { return MeetingRuns(); }, 60 * 11));
    }
  }
}

// What a dialog end names decides the pending event; an end that names nothing, or not as text,
// is logged and leaves the pending event as any other name does.
TEST_F(JobPlanningMessTest, DialogEndsDecideThePendingEventAndNamelessOnesChangeNothing) {
  ThroughTheDoor();
  struct Row {
    const char* what;
    std::any payload;
    const char* next;
    bool logged;
  };
  const std::vector<Row> rows = {
      {"the cook's talk", std::vector<std::any>{std::string("InTheMess"), {}, {}},
       Mess::kEnableButtons, false},
      {"the bosun's talk", std::vector<std::any>{std::string("MessRoom3"), {}, {}},
       Mess::kEnableButtons, false},
      {"the cook's chat", std::vector<std::any>{std::string("Talking"), {}, {}}, Mess::kWaitForIt,
       false},
      {"the bosun's chat", std::vector<std::any>{std::string("JustTalking"), {}, {}},
       Mess::kWaitForIt, false},
      {"another dialog", std::vector<std::any>{std::string("SomethingElse"), {}, {}}, "Pending",
       false},
      {"an empty list", std::vector<std::any>{}, "Pending", true},
      {"a number for a name", std::vector<std::any>{42, {}, {}}, "Pending", true},
      {"no list at all", std::any(7), "Pending", true},
      {"nothing", std::any(), "Pending", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    mess->SetNextStoryEvent("Pending");
    log.Clear();
    Core::DataCarrier::Instance().MessageBus().SendMessage(
        Core::MessageSystem::Message::Type::DIALOG_END, row.payload);
    Frames(2);
    EXPECT_EQ(mess->CurrentStoryEvent(), row.next);
    EXPECT_EQ(log.Contains("A dialog end without a dialog name"), row.logged);
  }
}

// After the walk-out no dialog end reaches the script: no chat restarts, and the pending event
// stays.
TEST_F(JobPlanningMessTest, AfterTheWalkOutNoChatRestarts) {
  ThroughTheDoor();
  Choose(Mess::kWalkOut);
  Frames(2);
  for (const char* ended : {"Talking", "JustTalking", "InTheMess", "MessRoom3"}) {
    SCOPED_TRACE(ended);
    SendDialogEnd(ended);
    Frames(2);
    EXPECT_FALSE(cookChat->Playing());
    EXPECT_FALSE(bosunChat->Playing());
    EXPECT_EQ(mess->CurrentStoryEvent(), Mess::kWalkOut);
  }
}

}  // namespace
