/*
 * Exercises the storyline from outside: tests build a small scene around it, feed it bus messages,
 * console lines or recovery replies, step engine frames, and then look at its state, its hooks,
 * the log and the messages it sent. Statics and settings that it reads on waking must be set
 * before it is created, which is why many tests prepare the carrier first. Checks that depend on
 * the bus or on routines come after at least one frame. The later tests add a loopback HTTP server
 * and wait, by running frames, until the expected requests or state have arrived.
 */
#include "dialogs/storyline.h"

#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/config.h"
#include "app/console.h"
#include "app/data_carrier.h"
#include "app/js_mediator.h"
#include "app/message.h"
#include "app/settings.h"
#include "backend/playthroughs/provider_web_query.h"
#include "characters/character.h"
#include "characters/mindset.h"
#include "characters/mindsets.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/game_event.h"
#include "dialogs/game_event_manager.h"
#include "dialogs/game_event_manager_driver.h"
#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "player/player.h"
#include "player/player_control.h"
#include "scoring/achievement.h"
#include "scoring/achievement_manager.h"
#include "scoring/mission.h"
#include "scoring/mission_manager.h"
#include "scoring/score.h"
#include "scoring/score_manager.h"
#include "scoring/score_modificator.h"
#include "scoring/score_renderer.h"
#include "tests/support/dialog_runner_doubles.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/loopback_server.h"
#include "tests/support/mission_fixture.h"
#include "ui/widgets/floating_text_spawner.h"
#include "ui/widgets/info_box_manager.h"
#include "ui/widgets/map_base.h"

namespace Core {

// Reaches the storyline's reply parsing without a web round trip.
class StorylineTestAccess {
 public:
  // Forwards to the storyline's member of the same name. The class stands outside the unnamed
  // namespace below because a friend declaration in a header could not name a type from inside it.
  static void ApplyRecoveryReply(Storyline& storyline, const std::string& text) {
    storyline.ApplyRecoveryReply(text);
  }
};

namespace {

using MessageSystem::Message;
using MessageSystem::MessageData;
using MessageSystem::ObjectArray;

// Records the hooks the base leaves empty, so a test can see when the storyline calls them.
class RecordingStoryline : public Storyline {
 public:
  // Counters rather than flags, so a test can tell a hook that ran once from one that runs on
  // every frame.
  int showRecoveryCalls = 0;
  int sessionClosedCalls = 0;
  int loadNextLevelCalls = 0;
  // Keeps the texts in order of arrival, including the empty text that the storyline passes on for
  // a payload that is not a string.
  std::vector<std::string> feedback;

  void HandleShowRecovery() override { ++showRecoveryCalls; }
  void SessionClosed() override { ++sessionClosedCalls; }
  void LoadNextLevel() override { ++loadNextLevelCalls; }
  // The base sends this text on to the info box, and this override replaces that. The test of the
  // base behaviour therefore creates a plain Storyline.
  void ShowFeedback(const std::string& text) override { feedback.push_back(text); }
};

// Holds the scene that the tests share. The pointers are plain views of components that belong to
// their scene objects, so they are good between SetUp and TearDown and must not be deleted here.
class StorylineTest : public testsupport::EngineTest {
 protected:
  // The mediator and the carrier keep static values that would pass from one test to the next, so
  // they are put back before any component exists that could read them.
  void SetUp() override {
    EngineTest::SetUp();
    JSMediator::ResetToDefaults();
    DataCarrier::playthroughId = 0;
    DataCarrier::recover = false;
    engine::SceneObject* hubObject = engine::SceneObject::Create("BrisdalSim");
    settings = hubObject->AddComponent<Settings>();
    // The storyline takes its clock from this value, so the expected times count down from 125 s,
    // which is 2 * 60 + 5 and shows as "02:05". The odd five seconds make a mix-up of minutes and
    // seconds visible.
    settings->DurationSeconds = 125;
    hub = hubObject->AddComponent<BrisdalSim>();
    // Record and Send reach the message bus through DataCarrier::Instance(), so the scene gets its
    // carrier before a test can use them.
    engine::SceneObject::Create("Carrier")->AddComponent<DataCarrier>();
    engine::SceneObject* playerObject = engine::SceneObject::Create("Player");
    control = playerObject->AddComponent<PlayerControl>();
    player = playerObject->AddComponent<Player>();
  }
  // Clears the console's under-test source and the mediator while the engine still stands, so that
  // neither reaches into the next test.
  void TearDown() override {
    ConsoleSystem::Console::SetUnderTestSource(nullptr);
    JSMediator::ResetToDefaults();
    EngineTest::TearDown();
  }

  // Creates the storyline on its own object and runs the frame that starts it. Anything it reads
  // on waking, such as the playthrough id or the language, has to be set before this call. Pass
  // Storyline itself as T to get the base behaviour of the hooks.
  template <class T = RecordingStoryline>
  T* MakeStoryline() {
    T* made = engine::SceneObject::Create("Story")->AddComponent<T>();
    story = made;
    Frames(1);  // start step
    return made;
  }

  // Counts the messages of a kind delivered from now on.
  std::shared_ptr<std::vector<MessageData>> Record(Message::Type type) {
    // The handler stays registered on the bus after this function returns, so it shares ownership
    // of the list instead of referring to a local. Messages sent before the registration are not
    // in it.
    auto seen = std::make_shared<std::vector<MessageData>>();
    DataCarrier::Instance().MessageBus().Register(
        type, [seen](const MessageData& data) { seen->push_back(data); });
    return seen;
  }
  // The frame after the message gives the bus and its listeners a step to act, so a test can check
  // the effect right after the call. The payload is untyped, which lets tests pass one of the
  // wrong type on purpose.
  void Send(Message::Type type, MessageData data) {
    DataCarrier::Instance().MessageBus().SendMessage(type, std::move(data));
    Frames(1);
  }

  // Runs the console line and gives what the console printed for it.
  std::vector<std::string> Console(const std::string& line) {
    ConsoleSystem::Console& console = BrisdalSim::Console();
    // Unlocked on every call, so the output depends on the command and not on what an earlier test
    // left behind.
    console.SetIsUnlocked(true);
    std::vector<std::string> output;
    auto listener = [&output](std::string text) { output.push_back(text); };
    console.OnOutput().AddListener(listener);
    console.Execute(line);
    // The listener refers to the local vector, so it has to be gone before the function returns.
    // This removes every listener on the output, not just the one added above.
    console.OnOutput().RemoveAllListeners();
    return output;
  }

  Settings* settings = nullptr;
  BrisdalSim* hub = nullptr;
  PlayerControl* control = nullptr;
  Player* player = nullptr;
  Storyline* story = nullptr;
};

// --- registration and the clock

TEST_F(StorylineTest, WakeRegistersOnTheHubWithTheCarriersPlaythroughAndLanguages) {
  // These three values are set before the storyline exists because it picks them up on waking. The
  // override and the mediator's language differ on purpose: the first must end up as the dialog
  // language, the second as the current language.
  DataCarrier::playthroughId = 4711;
  JSMediator::SetLanguage("norwegian");
  settings->dialogLanguageOverride = "english";
  auto* s = MakeStoryline();
  EXPECT_EQ(hub->Storyline().Get(), s);
  EXPECT_EQ(Storyline::HubStoryline(), s);
  EXPECT_EQ(s->PlaythroughId, 4711);
  EXPECT_EQ(hub->DialogLanguage(), "english");
  EXPECT_EQ(hub->CurrentLanguage(), "norwegian");
  EXPECT_EQ(s->SecondsRemaining(), 125);
  EXPECT_TRUE(s->IsTimedGame);
  EXPECT_TRUE(log.Contains("Storyline session duration: 2m 5s"));
  EXPECT_EQ(s->TimeLeftString(), "02:05");
}

// Sets the images through the registered field setters, by name and from JSON, rather than through
// a C++ setter. Each setter turns the text into an image whose name and texture name are both that
// text.
TEST_F(StorylineTest, TheCursorImagesAreSceneSettingsNamedByTheirTexture) {
  Storyline* made = MakeStoryline();
  const engine::TypeInfo* info = engine::TypeRegistry::Find(typeid(Storyline));
  ASSERT_NE(info, nullptr);
  info->FindField("cursorTalk")->setter(made, nlohmann::json("talk_bubble"));
  info->FindField("cursorNoTalk")->setter(made, nlohmann::json("no_talk"));
  info->FindField("cursorEyeContactOpen")->setter(made, nlohmann::json("eye_contact"));
  ASSERT_TRUE(made->CursorTalk() && made->CursorNoTalk() && made->CursorEyeContactOpen());
  EXPECT_EQ(made->CursorTalk()->name, "talk_bubble");
  EXPECT_EQ(made->CursorTalk()->textureName, "talk_bubble");
  EXPECT_EQ(made->CursorNoTalk()->name, "no_talk");
  EXPECT_EQ(made->CursorEyeContactOpen()->name, "eye_contact");
  // A number is not a texture name, so the setter throws, and it must do so before it touches the
  // field, because the old image is expected to survive.
  EXPECT_THROW(info->FindField("cursorTalk")->setter(made, nlohmann::json(3)),
               std::invalid_argument);
  EXPECT_EQ(made->CursorTalk()->name, "talk_bubble") << "a bad value keeps the image";
}

TEST_F(StorylineTest, ClockTakesAtMostOneSecondAFrameAndOnlyWhileTheHubRuns) {
  auto* s = MakeStoryline();
  // Three frames of 1.5 s would be enough to move the clock, so the unchanged 125 comes from the
  // hub not running and not from too little time.
  Frames(3, 1.5f);
  EXPECT_EQ(s->SecondsRemaining(), 125) << "the hub is not running";
  hub->SetIsRunning(true);
  Frames(1, 3.0f);
  EXPECT_EQ(s->SecondsRemaining(), 124) << "a frame of 3 s takes one second";
  // Half a second alone would not complete a second. The step from 124 to 123 is paid from what
  // the 3 s frame left over, so the cap delays time and does not drop it.
  Frames(1, 0.5f);
  EXPECT_EQ(s->SecondsRemaining(), 123) << "the rest stayed in the ticker";
  EXPECT_EQ(s->SecondsElapsed(), 2);
  EXPECT_EQ(s->TimeLeftString(), "02:03");
}

TEST_F(StorylineTest, TimeLeftShowsMinutesAndSecondsWithTheirSigns) {
  auto* s = MakeStoryline();
  // The negative cases show that minutes and seconds are each cut toward zero and keep their own
  // sign: -65 gives -65 / 60 = -1 and -65 % 60 = -5, so "-01:-05", while -5 gives 0 and -5, so
  // "00:-05".
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "00:00"}, {5, "00:05"}, {65, "01:05"}, {600, "10:00"}, {-5, "00:-05"}, {-65, "-01:-05"}};
  for (const auto& [seconds, text] : cases) {
    s->SetSecondsRemaining(seconds);
    EXPECT_EQ(s->TimeLeft(), text) << seconds;
    EXPECT_EQ(s->TimeLeftString(), text) << "the observable text follows the clock";
  }
}

// Unread, the text is made when asked for; a view bound to it is told of every change.
TEST_F(StorylineTest, WhatShowsTheClocksTextHearsEveryChange) {
  auto* s = MakeStoryline();
  hub->SetIsRunning(true);
  // Each 1.5 s frame takes one second off, so two frames lead from 125 to 123. Nothing is bound
  // yet, so the text read next has to be made on demand.
  Frames(2, 1.5f);
  EXPECT_EQ(s->TimeLeftString(), "02:03");

  std::vector<std::string> bound;
  auto handle = s->PropertyChanged()->CreateListener<std::string>(
      s, "TimeLeftString", [&bound](std::string text) { bound.push_back(text); });
  std::vector<std::string> own;
  // A second listener sits directly on the observable, beside the one bound by property name, to
  // show that both routes report the same changes in the same order.
  s->TimeLeftStringObservable().OnChanged().AddListener(
      SceneAction<std::string>([&own](std::string text) { own.push_back(text); }));
  Frames(2, 1.5f);
  EXPECT_EQ(bound, (std::vector<std::string>{"02:02", "02:01"}));
  EXPECT_EQ(own, (std::vector<std::string>{"02:02", "02:01"}));
  // Both listeners refer to vectors local to this test, so they are removed before it ends. The
  // frame that follows moves the clock on to 120, and the bound list must stay at two entries.
  handle->Dispose();
  s->TimeLeftStringObservable().OnChanged().RemoveAllListeners();
  Frames(1, 1.5f);
  EXPECT_EQ(bound.size(), 2u);
  EXPECT_EQ(s->TimeLeftString(), "02:00");
}

TEST_F(StorylineTest, GameEndWaitsForTheConversationAndIsSentOnce) {
  auto* s = MakeStoryline();
  auto ends = Record(Message::Type::GAME_END);
  // The conversation is started before the clock reaches zero, so no frame sees an expired clock
  // without it. Three frames then pass to show that the end is held back and not just late.
  control->SetIsTalking(true);
  s->SetSecondsRemaining(0);
  Frames(3);
  EXPECT_TRUE(ends->empty()) << "never while the player talks";
  control->SetIsTalking(false);
  Frames(3);
  EXPECT_EQ(ends->size(), 1u);
  EXPECT_TRUE(s->IsDone);
  // Once the storyline is done, a clock below zero must not send the end again. The recorded count
  // stays at one.
  s->SetSecondsRemaining(-10);
  Frames(3);
  EXPECT_EQ(ends->size(), 1u);
}

TEST_F(StorylineTest, RecoveryHookRunsOnceAndTheControlStaysFrozen) {
  auto* s = MakeStoryline();
  s->supportsRecovery = true;
  s->WebQueryHandler(std::any());  // wrong payloads are ignored
  EXPECT_FALSE(s->ShouldShowRecovery()) << "no active event";
  // An active event is needed for the recovery hook to run, but its name counts too: "Intro" holds
  // the hook back even when the reply has been read.
  s->ActiveEvent = std::make_shared<GameEvent>(1, "Intro", 0, 0);
  // The reply has three fields divided by semicolons: one score, three moods and an empty list of
  // achievements. The empty last field still counts, so the reply is accepted.
  StorylineTestAccess::ApplyRecoveryReply(*s, "relation:3;1,2,3;");
  EXPECT_TRUE(s->IsRecoveryReady());
  Frames(3);
  EXPECT_EQ(s->showRecoveryCalls, 0) << "not during Intro";
  s->ActiveEvent = std::make_shared<GameEvent>(2, "Galley", 0, 0);
  // Gives the player control again just before the hook is due, so the FREEZE found at the end
  // must have been set by the storyline during these frames.
  control->SetState(PlayerControl::SmoothMotion::PLAYER_CONTROLLER);
  Frames(4);
  EXPECT_EQ(s->showRecoveryCalls, 1);
  EXPECT_EQ(control->State(), PlayerControl::SmoothMotion::FREEZE);
}

TEST_F(StorylineTest, RecoveryRepliesOfTheRightShapeFillTheRecoveredState) {
  struct Case {
    std::string reply;
    bool ready;
    std::vector<std::string> scores, moods, achievements;
  };
  // A reply is accepted when its semicolons split it into exactly three fields, so two fields,
  // four fields and an empty reply leave everything unset. For ";;" the lists differ: empty scores
  // and achievements give no entries, but an empty moods field gives one empty string.
  const std::vector<Case> cases = {
      {"a:1,b:-2;1,2,3;ach1,ach2", true, {"a:1", "b:-2"}, {"1", "2", "3"}, {"ach1", "ach2"}},
      {";;", true, {}, {""}, {}},
      {"a:1;1,2", false, {}, {}, {}},
      {"a:1;1;2;3", false, {}, {}, {}},
      {"", false, {}, {}, {}},
  };
  for (const Case& c : cases) {
    // Each case gets a new storyline, because the state filled by an accepted reply would
    // otherwise still be there for a rejected one. No frame is needed, since the parsing is called
    // directly.
    auto* s = engine::SceneObject::Create("Story")->AddComponent<Storyline>();
    StorylineTestAccess::ApplyRecoveryReply(*s, c.reply);
    EXPECT_EQ(s->IsRecoveryReady(), c.ready) << c.reply;
    EXPECT_EQ(s->RecoveredScores, c.scores) << c.reply;
    EXPECT_EQ(s->RecoveredMoods, c.moods) << c.reply;
    EXPECT_EQ(s->RecoveredAchievements, c.achievements) << c.reply;
    engine::DestroyImmediate(&s->Owner());
  }
}

// --- bus handlers

TEST_F(StorylineTest, ConversationStartAndEndSetAndClearThePartner) {
  auto* s = MakeStoryline();
  auto* npc = engine::SceneObject::Create("Captain")->AddComponent<Character>();
  // A payload that is not an object array is ignored, so the partner stays unset.
  Send(Message::Type::DIALOG_START, std::string("not an array"));
  EXPECT_FALSE(s->TalkingTo);
  // The partner travels in the second slot and the first may be empty. It has to be stored as
  // exactly Character*, because std::any gives a value back only as the type it was stored with; a
  // pointer to a derived class would not match.
  Send(Message::Type::DIALOG_START,
       ObjectArray{std::any(), std::any(static_cast<Character*>(npc))});
  EXPECT_EQ(s->TalkingTo.Get(), npc);
  Send(Message::Type::DIALOG_END, ObjectArray{std::any(), std::any(), std::any()});
  EXPECT_FALSE(s->TalkingTo);
}

TEST_F(StorylineTest, FeedbackMessagesGoToTheFeedbackHook) {
  auto* s = MakeStoryline();
  Send(Message::Type::DIALOG_FEEDBACK, std::string("Well done"));
  // A payload that is not text still calls the hook, with an empty string, so an override has to
  // cope with one.
  Send(Message::Type::DIALOG_FEEDBACK, 42);
  EXPECT_EQ(s->feedback, (std::vector<std::string>{"Well done", ""}));
}

TEST_F(StorylineTest, TeleportTagMovesPlayerAndPartnerOnlyWithMoreThanTenSecondsLeft) {
  auto* s = MakeStoryline();
  engine::SceneObject* dock = engine::SceneObject::Create("Dock");
  // The spots are children of the location named in the tag, and their names decide who goes
  // where. The live player object is also called "Player", so the spot has to be looked up below
  // the location.
  engine::SceneObject* playerSpot = engine::SceneObject::CreateChild("Player", *dock);
  engine::SceneObject* npcSpot = engine::SceneObject::CreateChild("NPC", *dock);
  playerSpot->GetTransform().SetPosition({1, 0, 2});
  npcSpot->GetTransform().SetPosition({3, 0, 4});
  auto* npc = engine::SceneObject::Create("Captain")->AddComponent<Character>();
  s->TalkingTo = engine::Ref<Character>(npc);

  // The two values sit on either side of the limit: 10 s left is too little and 11 s is enough.
  // The hub is not running here, so the clock keeps the value during the 3 s wait.
  for (const auto& [secondsLeft, moves] :
       std::vector<std::pair<int, bool>>{{10, false}, {11, true}}) {
    // Both are put back to the origin in each round, so a position matching the spot can only come
    // from that round's tag.
    player->GetTransform().SetPosition({0, 0, 0});
    npc->GetTransform().SetPosition({0, 0, 0});
    s->SetSecondsRemaining(secondsLeft);
    Send(Message::Type::DIALOG_TAG, std::string("teleport:Dock"));
    Frames(30, 0.1f);  // 3 s: past the 2.5 s delay
    // Compares the outcome with the expected flag, so the same line demands a move for 11 s and
    // forbids it for 10 s.
    EXPECT_EQ(player->GetTransform().position() == engine::Vector3(1, 0, 2), moves) << secondsLeft;
    EXPECT_EQ(npc->GetTransform().position() == engine::Vector3(3, 0, 4), moves) << secondsLeft;
  }
}

TEST_F(StorylineTest, TeleportToALocationWithoutBothSpotsDoesNothing) {
  auto* s = MakeStoryline();
  engine::SceneObject* dock = engine::SceneObject::Create("Pier");
  engine::SceneObject::CreateChild("Player", *dock)->GetTransform().SetPosition({5, 0, 5});
  // 100 s is far above the time limit, so the remaining clock is not what stops this teleport.
  s->SetSecondsRemaining(100);
  player->GetTransform().SetPosition({0, 0, 0});
  Send(Message::Type::DIALOG_TAG, std::string("teleport:Pier"));
  Frames(30, 0.1f);
  EXPECT_EQ(player->GetTransform().position(), engine::Vector3(0, 0, 0));
}

TEST_F(StorylineTest, SpawnMissionTagSpawnsTheTemplate) {
  MakeStoryline();
  auto* missions = engine::SceneObject::Create("Missions")->AddComponent<MissionManager>();
  missions->Missions.push_back(testsupport::OpenMission("Inspect"));
  Send(Message::Type::DIALOG_TAG, std::string("spawn_mission:Inspect"));
  ASSERT_EQ(player->Missions().size(), 1u);
  EXPECT_EQ(player->Missions().front()->Name, "Inspect");
  // A name without a template adds nothing and leaves the missions that are already there alone.
  Send(Message::Type::DIALOG_TAG, std::string("spawn_mission:Nope"));
  EXPECT_EQ(player->Missions().size(), 1u);
}

// --- game events

TEST_F(StorylineTest, GameEventSpawnsItsMissionWhoseEndFreesTheEvent) {
  auto* s = MakeStoryline();
  auto* missions = engine::SceneObject::Create("Missions")->AddComponent<MissionManager>();
  // The mission template has the same name as the event, and that name is how the event finds its
  // mission.
  missions->Missions.push_back(testsupport::OpenMission("Galley"));
  auto galley = std::make_shared<GameEvent>(1, "Galley", 0, 0);
  // Set by hand so that the later change to false can be seen. It stands for an event that is
  // still going on.
  galley->Active = true;
  Send(Message::Type::GAME_EVENT, galley);
  // Sent after the real event to show that a payload of another type does not replace the active
  // event.
  Send(Message::Type::GAME_EVENT, std::string("not an event"));
  EXPECT_EQ(s->ActiveEvent, galley);
  ASSERT_EQ(player->Missions().size(), 1u);
  player->RemoveMission("Galley");
  EXPECT_FALSE(galley->Active) << "the mission's end lets the driver spawn the next event";
}

TEST_F(StorylineTest, TheLastListedEventEndsTheSession) {
  auto* s = MakeStoryline();
  auto* driver = hub->Owner().AddComponent<GameEventManagerDriver>();
  // Switched off so that the driver does not send events of its own. The storyline needs it just
  // for its list, whose last entry marks the end of the session.
  driver->SetIsEnabled(false);
  driver->SetEventManager(std::make_shared<GameEventManager>(
      GameEventManager::GameEventList{std::make_shared<GameEvent>(1, "Intro", 0, 0),
                                      std::make_shared<GameEvent>(2, "Slutt", 0, 0)}));
  hub->SetIsRunning(true);
  // Without a playthrough id the session end logs an error. The exact count below also shows that
  // the end ran once, for "Slutt", and not for "Intro" too.
  s->PlaythroughId = 0;
  s->HighScore = 7;
  JSMediator::SetCompanyId(12);
  Send(Message::Type::GAME_EVENT, std::make_shared<GameEvent>(1, "Intro", 0, 0));
  EXPECT_TRUE(hub->IsRunning());
  // This is a new object and not the one in the driver's list, so the last event must be
  // recognised by what it holds and not by its address.
  Send(Message::Type::GAME_EVENT, std::make_shared<GameEvent>(2, "Slutt", 0, 0));
  EXPECT_FALSE(hub->IsRunning());
  // The end of the session leaves its results on the carrier: the played mark, the storyline's
  // high score and the mediator's company id.
  EXPECT_TRUE(DataCarrier::Instance().HasPlayed());
  EXPECT_EQ(DataCarrier::Instance().HighScore(), 7);
  EXPECT_EQ(DataCarrier::companyId, 12);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Mangler PlaythroughId!"), 1);
}

// --- console commands

TEST_F(StorylineTest, ConsoleCommandsReportExactlyThese) {
  auto* s = MakeStoryline();
  auto* npc = engine::SceneObject::Create("Captain")->AddComponent<Character>();
  (void)npc;
  struct Case {
    std::string line;
    std::vector<std::string> output;
  };
  // The lines run in this order on one storyline, and their effects add up. "executed" means that
  // the command was accepted, not that it found its target: CompleteAch:Nobody passes without any
  // achievement. NextGameEvent comes before ge:Fire, so it runs with no active event and does not
  // clear the flag that is checked below.
  const std::vector<Case> cases = {
      {"SetTime:42", {"executed: SetTime:42"}},
      {"SetTime:-1", {"failed to execute: SetTime:-1"}},
      {"SetTime:ten", {"failed to execute: SetTime:ten"}},
      {"SetTime:", {"failed to execute: SetTime:"}},
      {"SendMessage:game_end", {"executed: SendMessage:game_end"}},
      {"SendMessage:NO_SUCH_KIND", {"failed to execute: SendMessage:NO_SUCH_KIND"}},
      {"mission:add;Galley", {"failed to execute: mission:add;Galley"}},  // no mission manager
      {"Test", {"executed: Test"}},
      {"NextGameEvent", {"executed: NextGameEvent"}},
      {"ge:Fire", {"executed: ge:Fire"}},
      {"ForceEndDialog", {"executed: ForceEndDialog"}},
      {"CompleteAch:Nobody", {"executed: CompleteAch:Nobody"}},
      {"SendTag:Captain", {"executed: SendTag:Captain"}},
      {"PlayerControl", {"executed: PlayerControl"}},
      {"ShowGUI:Map", {"executed: ShowGUI:Map"}},
      {"HideGUI:Map", {"executed: HideGUI:Map"}},
      {"CheckSounds", {"executed: CheckSounds"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Console(c.line), c.output) << c.line;
  // The value 42 comes from the first line. A negative number, a word and an empty argument were
  // refused before the clock was changed.
  EXPECT_EQ(s->SecondsRemaining(), 42) << "failed SetTime lines leave the clock";
  EXPECT_TRUE(s->UnderTest);
  ASSERT_TRUE(s->ActiveEvent);
  EXPECT_EQ(s->ActiveEvent->Name, "Fire");
  EXPECT_TRUE(s->ActiveEvent->Active);
  EXPECT_EQ(control->State(), PlayerControl::SmoothMotion::PLAYER_CONTROLLER);
}

TEST_F(StorylineTest, SendMessageInLowerCaseSendsTheKind) {
  MakeStoryline();
  // The recording has to start before the command, since it does not see earlier messages. The
  // command is written in lower case while the kind is GAME_END, so the lookup must ignore case.
  auto ends = Record(Message::Type::GAME_END);
  Console("SendMessage:game_end");
  Frames(1);
  EXPECT_EQ(ends->size(), 1u);
}

TEST_F(StorylineTest, SetTimeZeroEndsTheSessionOnTheNextFrameWithoutAConversation) {
  MakeStoryline();
  auto ends = Record(Message::Type::GAME_END);
  // Zero is the lowest time the command accepts; -1 is refused in the list of commands above.
  EXPECT_EQ(Console("SetTime:0"), std::vector<std::string>{"executed: SetTime:0"});
  // The hub is not running here, so the end depends on the remaining time and the missing
  // conversation, not on the clock ticking. The second frame would show a repeated message.
  Frames(2);
  EXPECT_EQ(ends->size(), 1u);
}

TEST_F(StorylineTest, NextGameEventClearsTheActiveFlag) {
  auto* s = MakeStoryline();
  Console("ge:Galley");
  // Stops the test here if there is no event, since the check at the end goes through the same
  // pointer.
  ASSERT_TRUE(s->ActiveEvent && s->ActiveEvent->Active);
  Console("NextGameEvent");
  EXPECT_FALSE(s->ActiveEvent->Active);
}

TEST_F(StorylineTest, MissionCommandAddsAndRemovesMissions) {
  MakeStoryline();
  auto* missions = engine::SceneObject::Create("Missions")->AddComponent<MissionManager>();
  missions->Missions.push_back(testsupport::OpenMission("Galley"));
  EXPECT_EQ(Console("mission:add;Galley"),
            std::vector<std::string>{"executed: mission:add;Galley"});
  EXPECT_TRUE(player->IsInMission("Galley"));
  // With a mission manager present, an unknown mission and an unknown action both report
  // "executed" and change nothing. The same command fails when there is no manager at all.
  EXPECT_EQ(Console("mission:add;Nope"), std::vector<std::string>{"executed: mission:add;Nope"});
  EXPECT_EQ(Console("mission:fly;Galley"),
            std::vector<std::string>{"executed: mission:fly;Galley"});
  EXPECT_TRUE(player->IsInMission("Galley"));
  Console("mission:remove;Galley");
  EXPECT_FALSE(player->IsInMission("Galley"));
}

TEST_F(StorylineTest, CompleteAchievementRaisesItsScoreToTheTarget) {
  MakeStoryline();
  auto* manager = engine::SceneObject::Create("Achievements")->AddComponent<AchievementManager>();
  auto achievement = Achievement::New();
  achievement->SetSystemName("tidy");
  manager->AddAchievement(achievement);
  // No frame runs between the command and the check, so the score must be raised during the call
  // itself.
  Console("CompleteAch:tidy");
  EXPECT_FLOAT_EQ(achievement->ScoreValue(), achievement->TargetScore());
  // An unknown achievement is reported in the log, not as a failed command.
  Console("CompleteAch:nothing");
  EXPECT_TRUE(log.Contains("Achievement nothing not found!"));
}

TEST_F(StorylineTest, UnderTestUnlocksTheConsoleAndTheFastDialogKey) {
  auto* s = MakeStoryline();
  // Cleared first, so that the flag found afterwards can only come from the Test command.
  s->UnderTest = false;
  EXPECT_EQ(Console("Test"), std::vector<std::string>{"executed: Test"});
  EXPECT_TRUE(s->UnderTest);
}

// --- hooks with a base behaviour

TEST_F(StorylineTest, ScoreFeedbackShowsANonZeroScoreAsAFloatingText) {
  auto* s = MakeStoryline();
  FloatingTextSpawner& texts = FloatingTextSpawner::Instance();
  s->HandleDialogScoreFeedback("relation", 0);
  EXPECT_TRUE(texts.PendingTexts().empty() && texts.ActiveTexts().empty()) << "0 shows no text";
  s->HandleDialogScoreFeedback("relation", 3);
  s->HandleDialogScoreFeedback("relation", -2);
  // A text may already be on screen or still be waiting, so both lists are read. Taking the active
  // ones first gives the order of arrival, 3 and then -2.
  std::vector<int> values;
  for (const auto& shown : texts.ActiveTexts()) values.push_back(shown.info.Value());
  for (const auto& pending : texts.PendingTexts()) values.push_back(pending.Value());
  EXPECT_EQ(values, (std::vector<int>{3, -2}));
}

TEST_F(StorylineTest, MinimapIconFollowsTagsAndMood) {
  auto* s = MakeStoryline();
  auto* map = engine::SceneObject::Create("Map")->AddComponent<MapBase>();
  // Every icon has a different name, so a wrong choice shows up as a wrong string. The storyline
  // gets at the map through the hub, to which it is handed below.
  map->minimapGreyShopper = "grey";
  map->minimapYellowShopper = "yellow";
  map->minimapYellowDark = "yellowDark";
  map->minimapGreenShopper = "green";
  map->minimapGreenDark = "greenDark";
  map->minimapRedShopper = "red";
  map->minimapRedDark = "redDark";
  hub->SetMiniMap(engine::Ref<MapBase>(map));
  struct Case {
    std::vector<std::string> tags;
    std::string icon;
  };
  // HadTalk outranks LookedAt, so both together give green, and "leaving" turns the chosen colour
  // into its dark form. The last case leaves out LookedAt to show that HadTalk does not depend on
  // it.
  const std::vector<Case> cases = {
      {{}, "grey"},
      {{"LookedAt"}, "yellow"},
      {{"LookedAt", "leaving"}, "yellowDark"},
      {{"LookedAt", "HadTalk"}, "green"},
      {{"HadTalk", "leaving"}, "greenDark"},
  };
  auto* npc = engine::SceneObject::Create("Visitor")->AddComponent<Character>();
  for (const Case& c : cases) {
    npc->Tags = c.tags;
    EXPECT_EQ(s->GetIconForCharacter(npc), c.icon);
  }
}

TEST_F(StorylineTest, RegisteredCharactersAreTheStorylinesCharacters) {
  auto* s = MakeStoryline();
  auto* a = engine::SceneObject::Create("A")->AddComponent<Character>();
  auto* b = engine::SceneObject::Create("B")->AddComponent<Character>();
  s->RegisterCharacter(a);
  s->RegisterCharacter(b);
  // Asserted, not just expected, because the next line dereferences the list.
  ASSERT_NE(s->GetCharacters(), nullptr);
  EXPECT_EQ(s->GetCharacters()->size(), 2u);
  // The summary holds three counts. Both characters are registered, but neither has a mindset, so
  // they add to none of them and the result is a summary of zeros and not an absent one.
  const auto summary = s->GetMoodSummary();
  ASSERT_TRUE(summary);
  EXPECT_EQ(*summary, (std::array<int, 3>{0, 0, 0})) << "characters without mindsets are skipped";
}

TEST_F(StorylineTest, DestructionOpensTheSurveyOncePerRun) {
  auto* s = MakeStoryline();
  s->openUrlOnShutdown = true;
  s->surveyUrl = "https://survey.example/x";
  engine::DestroyImmediate(&s->Owner());
  // The second storyline has a different address, so a second opening would be seen. It is a
  // separate object, which means that the mark for "already opened" cannot be kept in the
  // instance.
  auto* second = engine::SceneObject::Create("Story2")->AddComponent<Storyline>();
  second->openUrlOnShutdown = true;
  second->surveyUrl = "https://survey.example/y";
  engine::DestroyImmediate(&second->Owner());
  EXPECT_EQ(engine::Application::openedURLs(),
            std::vector<std::string>{"https://survey.example/x"});
}

TEST_F(StorylineTest, FeedbackOfTheBaseGoesToTheInfoBoxAndWrongPayloadsShowNothing) {
  auto* infoBox = hub->Owner().AddComponent<InfoBoxManager>();
  (void)infoBox;
  // The panel records the calls that the info box makes. It is local to the test, so the dialog
  // manager has to let go of it at the end.
  testsupport::ScriptedDialogPanel view;
  Dialogs::DialogManager::Instance().SetDialogPanel(&view);
  // The plain type is needed here, because the recording subclass would catch the feedback before
  // it reached the info box.
  MakeStoryline<Storyline>();
  Send(Message::Type::DIALOG_FEEDBACK, std::string("Mind the oil"));
  Send(Message::Type::DIALOG_CONTEXT_FEEDBACK, std::string("Lifeboat drill"));
  // Unlike the recording hook, which is handed an empty text, the info box shows nothing for
  // payloads of the wrong type. The two calls expected below are from the string messages alone.
  Send(Message::Type::DIALOG_FEEDBACK, 3);
  Send(Message::Type::DIALOG_CONTEXT_FEEDBACK, 3.5f);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"ShowFeedback Mind the oil 10",
                                                  "ShowFeedback Lifeboat drill 10"}));
  Dialogs::DialogManager::Instance().SetDialogPanel(nullptr);
}

TEST_F(StorylineTest, ACleanedDisorderScoresForATidyStore) {
  auto* s = MakeStoryline();
  auto scored = Record(Message::Type::SCORE);
  engine::SceneObject* spill = engine::SceneObject::Create("Spill");
  spill->GetTransform().SetPosition({2, 0, 1});
  s->HandleDisorder(spill->GetTransform());
  Frames(1);
  ASSERT_EQ(scored->size(), 1u);
  // The cast gives a temporary shared pointer, but the recorded message still owns the object, so
  // the reference stays valid after this line.
  const auto& change = *std::any_cast<std::shared_ptr<ScoreModificator>>(scored->front());
  EXPECT_EQ(change.Score(), Score::KEEP_STORE_TIDY());
  EXPECT_EQ(change.Value(), 5);
  // The score carries the place of the disorder, so the position set on the spill must come out
  // here unchanged.
  EXPECT_EQ(change.TargetPosition(), engine::Vector3(2, 0, 1));
}

TEST_F(StorylineTest, RestoringRecoveredScoresHoldsAchievementsBackForASecond) {
  auto* s = MakeStoryline();
  auto* achievements =
      engine::SceneObject::Create("Achievements")->AddComponent<AchievementManager>();
  auto scored = Record(Message::Type::SCORE);
  // The first two entries split at the colon into a name and a signed value. The third has no
  // colon, and it must be skipped without losing the others, so two messages are expected.
  s->RecoveredScores = {"safety:4", "leadership:-2", "broken"};
  s->RestorePreviousState();
  // Checked before any frame runs: the achievements must be off by the time the call returns and
  // the score messages are handled.
  EXPECT_FALSE(achievements->Enabled());
  Frames(1);
  ASSERT_EQ(scored->size(), 2u) << "an entry that is not name:value is skipped";
  EXPECT_EQ(std::any_cast<std::shared_ptr<ScoreModificator>>((*scored)[0])->Value(), 4);
  EXPECT_EQ(std::any_cast<std::shared_ptr<ScoreModificator>>((*scored)[1])->Value(), -2);
  // Twelve frames of 0.1 s make 1.2 s, just past the one second for which the achievements are
  // held back.
  Frames(12, 0.1f);
  EXPECT_TRUE(achievements->Enabled());
}

TEST_F(StorylineTest, PageKeysChangeTheTimeScaleOnlyUnderTest) {
  auto* s = MakeStoryline();
  s->UnderTest = false;
  // A tap is down for one frame; the frame after it releases the key.
  engine::Input::PressKey(engine::KeyCode::PageUp);
  Frames(2);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  // The first key has been released by now, so the next press is a new one and the flag is the
  // only difference from the tap that had no effect.
  s->UnderTest = true;
  engine::Input::PressKey(engine::KeyCode::PageUp);
  Frames(2);
  // One tap of PageUp raises the scale from 1 to 6, and one tap of PageDown brings it back to 1.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 6.0f);
  engine::Input::PressKey(engine::KeyCode::PageDown);
  Frames(2);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

// --- reporting to the older score service

class StorylineReportingTest : public StorylineTest {
 protected:
  // Adds a local score service to the scene. The base set-up has to run first, because it resets
  // the mediator and would wipe the service address set below. That address is in turn known only
  // once the server has started.
  void SetUp() override {
    StorylineTest::SetUp();
    // The three save routes share one reply text, so a single change to it makes scores,
    // achievements and moods all succeed or all fail.
    server.Server().Post("/sim/save", Reply(&saveReply));
    server.Server().Post("/sim/saveachievement", Reply(&saveReply));
    server.Server().Post("/sim/savemoods", Reply(&saveReply));
    // Reads the status and text when the request arrives, so a test may change them after the
    // set-up.
    server.Server().Get("/sim/stop", [this](const httplib::Request&, httplib::Response& res) {
      res.status = stopStatus;
      res.set_content(stopReply, "text/plain");
    });
    // The two groups take the user id and the schedule id, in that order, and the pattern matches
    // digits only.
    server.Server().Get(R"(/api/users/has_survey/(\d+)/(\d+))",
                        [this](const httplib::Request&, httplib::Response& res) {
                          res.set_content(surveyReply, "text/plain");
                        });
    // Zero means that no port was opened. A fatal failure in SetUp makes the framework skip the
    // test body, so no test runs without its server.
    ASSERT_NE(server.Start(), 0);
    JSMediator::SetURLScoreDB(server.Url("/"));
    engine::SceneObject::Create("Score")->AddComponent<ScoreManager>();
    scores = ScoreManager::Instance();  // found once: the readouts list starts empty here
  }

  // Takes the address of the text and not a copy, so a test that assigns a new reply later changes
  // what is served. The text must live as long as the route is in use.
  httplib::Server::Handler Reply(const std::string* text) {
    return [text](const httplib::Request&, httplib::Response& res) {
      res.set_content(*text, "text/plain");
    };
  }

  // Returns copies of the requests in the order they came in, so the result does not change if
  // more arrive or the record is cleared.
  std::vector<testsupport::LoopbackServer::RecordedRequest> RequestsTo(const std::string& path) {
    std::vector<testsupport::LoopbackServer::RecordedRequest> matching;
    for (const auto& request : server.Requests()) {
      if (request.path == path) matching.push_back(request);
    }
    return matching;
  }

  testsupport::LoopbackServer server;
  ScoreManager* scores = nullptr;
  std::string saveReply = "success";
  std::string stopReply = "success";
  std::string surveyReply = "false";
  int stopStatus = 200;
};

TEST_F(StorylineReportingTest, ConversationEndPostsScoresAndMoodsForThePlaythrough) {
  auto* s = MakeStoryline();
  s->PlaythroughId = 31;
  // The renderer's name becomes the parameter name in the posted scores, and its current score
  // becomes the value.
  scores->ScoreRendrers.push_back(std::make_shared<ScoreRenderer>(scores, "relation", false));
  scores->ScoreRendrers.back()->SetScore(4);
  Send(Message::Type::DIALOG_END, ObjectArray{std::any(), std::any(), std::any()});
  // Moods are posted last, so once that request has arrived the scores must have been sent too and
  // can be read without another wait.
  ASSERT_TRUE(RunFrames([&] { return RequestsTo("/sim/savemoods").size() == 1; }));
  const auto save = RequestsTo("/sim/save");
  ASSERT_EQ(save.size(), 1u);
  EXPECT_EQ(save[0].method, "POST");
  EXPECT_EQ(save[0].params.find("PlaythroughId")->second, "31");
  EXPECT_EQ(save[0].params.find("relation")->second, "4");
  EXPECT_EQ(save[0].params.find("Passed")->second, "True");
  const auto moods = RequestsTo("/sim/savemoods");
  // With no characters the mood counts are zero, but they are still sent.
  EXPECT_EQ(moods[0].params.find("mood0")->second, "0");
  EXPECT_EQ(moods[0].params.count("mood2"), 1u);
  EXPECT_TRUE(RequestsTo("/sim/saveachievement").empty()) << "no achievement manager";
  EXPECT_FALSE(s->ScoresSaved) << "only an end save marks a kind as saved";
  EXPECT_TRUE(log.Contains("Save scores was successful!"));
}

TEST_F(StorylineReportingTest, AnInterruptedPlaythroughIsRecoveredThroughTheWebQueries) {
  server.Server().Get("/sim/recover", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("safety:4,leadership:-1;2,0,1;tidy", "text/plain");
  });
  // The query provider, the playthrough id and the recover flag must all be in place before the
  // storyline is made, because it asks for the recovery as it starts.
  engine::SceneObject::Create("WebQueries")->AddComponent<Utilities::ProviderWebQuery>();
  DataCarrier::playthroughId = 12;
  DataCarrier::recover = true;
  auto* s = MakeStoryline();
  ASSERT_TRUE(RunFrames([&] { return s->IsRecoveryReady(); }));
  const auto recover = RequestsTo("/sim/recover");
  ASSERT_EQ(recover.size(), 1u);
  EXPECT_EQ(recover[0].params.find("id")->second, "12");
  EXPECT_EQ(s->RecoveredScores, (std::vector<std::string>{"safety:4", "leadership:-1"}));
  EXPECT_EQ(s->RecoveredMoods, (std::vector<std::string>{"2", "0", "1"}));
  EXPECT_EQ(s->RecoveredAchievements, std::vector<std::string>{"tidy"});
  // The flag is static, so it is cleared before a later storyline could ask for a recovery as
  // well.
  DataCarrier::recover = false;
}

TEST_F(StorylineReportingTest, WithoutTheRecoverFlagNoRecoveryIsAskedFor) {
  // Same scene as in the recovery test, with the provider and an id. The one difference is the
  // recover flag, which the set-up leaves off.
  engine::SceneObject::Create("WebQueries")->AddComponent<Utilities::ProviderWebQuery>();
  DataCarrier::playthroughId = 12;
  MakeStoryline();
  Frames(10);
  EXPECT_TRUE(RequestsTo("/sim/recover").empty());
}

TEST_F(StorylineReportingTest, RepliesThatOnlyContainSuccessInsideAWordAreFailures) {
  auto* s = MakeStoryline();
  s->PlaythroughId = 31;
  // Contains "success" as part of a longer word, so a plain substring search would take it for a
  // good reply.
  saveReply = "unsuccessful";
  // An end save is used because it is the kind that would set the saved marks, so their absence
  // shows that the reply was refused.
  s->StartRoutine(s->SaveScores(true));
  ASSERT_TRUE(RunFrames([&] { return RequestsTo("/sim/savemoods").size() == 1; }));
  // The wait above ends when the request reaches the server, which may be before the storyline has
  // read the reply. These frames let it finish.
  Frames(3);
  EXPECT_FALSE(s->ScoresSaved);
  EXPECT_FALSE(s->MoodsSaved);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Save scores failed with return: "), 1);
}

TEST_F(StorylineReportingTest, EndSaveMarksEachKindAndLaterSavesSkipIt) {
  auto* s = MakeStoryline();
  s->PlaythroughId = 31;
  s->StartRoutine(s->SaveScores(true));
  // Waits for the moods mark because it is set last. The scores mark must already be there by
  // then.
  ASSERT_TRUE(RunFrames([&] { return s->MoodsSaved; }));
  EXPECT_TRUE(s->ScoresSaved);
  server.ClearRequests();
  s->StartRoutine(s->SaveScores(true));
  Frames(20);
  // Requests travel in real time, not in engine time, so frames alone could finish before a stray
  // request arrives. The pause gives it time to be counted.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Frames(5);
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(StorylineReportingTest, RecoveredMoodsAreAddedToTheLiveCounts) {
  auto* s = MakeStoryline();
  s->PlaythroughId = 31;
  // There are no characters here, so the live counts are zero and the sums are the recovered
  // values: 0 + 2 for the first mood and 0 + 5 for the last.
  s->RecoveredMoods = {"2", "0", "5"};
  s->StartRoutine(s->SaveScores(false));
  ASSERT_TRUE(RunFrames([&] { return RequestsTo("/sim/savemoods").size() == 1; }));
  const auto moods = RequestsTo("/sim/savemoods")[0].params;
  EXPECT_EQ(moods.find("mood0")->second, "2");
  EXPECT_EQ(moods.find("mood2")->second, "5");
}

TEST_F(StorylineReportingTest, WithoutAPlaythroughNothingIsSentForNobody) {
  auto* s = MakeStoryline();
  // A playthrough id of zero stops both the end save and the close request, but the closed hook
  // still has to run once so that the game can go on.
  s->PlaythroughId = 0;
  s->StartRoutine(s->SaveScores(true));
  s->StartRoutine(s->CloseSession());
  Frames(30);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Frames(5);
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_EQ(dynamic_cast<RecordingStoryline*>(s)->sessionClosedCalls, 1);
}

TEST_F(StorylineReportingTest, CloseSessionSendsPlaythroughAndCarrierScore) {
  auto* s = MakeStoryline();
  s->PlaythroughId = 31;
  // The score sent on closing is the carrier's, not the storyline's own, so it is set there.
  DataCarrier::Instance().SetHighScore(88);
  s->StartRoutine(s->CloseSession());
  ASSERT_TRUE(RunFrames([&] { return s->IsSessionClosed(); }));
  const auto stops = RequestsTo("/sim/stop");
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0].params.find("playthroughId")->second, "31");
  EXPECT_EQ(stops[0].params.find("score")->second, "88");
  EXPECT_EQ(dynamic_cast<RecordingStoryline*>(s)->sessionClosedCalls, 1);
  EXPECT_TRUE(log.Contains("Closed session successfully!"));
}

TEST_F(StorylineReportingTest, AFailingCloseIsTriedTenTimesWithAPauseBetween) {
  auto* s = MakeStoryline();
  s->PlaythroughId = 31;
  stopStatus = 500;
  stopReply = "error";
  s->StartRoutine(s->CloseSession());
  // Ten attempts have nine pauses between them, so at least 9 s in total means an average of one
  // second or more for each pause. Unscaled time is used, so the time scale has no say in it.
  const double started = engine::Time::unscaledTime();
  ASSERT_TRUE(RunFrames(
      [&] { return dynamic_cast<RecordingStoryline*>(s)->sessionClosedCalls > 0; }, 15, 0.25f));
  // The hook runs after the last attempt even though the session was not closed. The warning is
  // counted once because it belongs to the whole close and not to each attempt.
  EXPECT_EQ(RequestsTo("/sim/stop").size(), 10u);
  EXPECT_GE(engine::Time::unscaledTime() - started, 9.0) << "a pause between the attempts";
  EXPECT_FALSE(s->IsSessionClosed());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Failed to close session!"), 1);
}

TEST_F(StorylineReportingTest, OfflineCloseSendsNothingAndEndsOnlyAfterSlutt) {
  auto* s = MakeStoryline();
  // With a real id, the missing requests can only be explained by the offline mode.
  s->PlaythroughId = 31;
  JSMediator::SetIsOffline(true);
  // The second value is the total number of level loads so far, since the same storyline serves
  // both rounds: 0 after "Galley", then 1 after "Slutt".
  for (const auto& [event, loads] :
       std::vector<std::pair<std::string, int>>{{"Galley", 0}, {"Slutt", 1}}) {
    s->ActiveEvent = std::make_shared<GameEvent>(1, event, 0, 0);
    s->StartRoutine(s->CloseSession());
    Frames(2);
    EXPECT_EQ(dynamic_cast<RecordingStoryline*>(s)->loadNextLevelCalls, loads) << event;
  }
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(StorylineReportingTest, SurveyAddressDependsOnTheSurveyStateAndHidesTheToken) {
  // The fixture resets the mediator but not these links, so the test has to take them back itself
  // at the end.
  Config::Instance().SetSurveyLink(std::string("https://survey.example/start"));
  Config::Instance().SetAlternativeSurveyLink(std::string("https://survey.example/again"));
  JSMediator::SetUserDataId(5);
  JSMediator::SetScheduleId(9);
  JSMediator::SetStore("Galley");
  JSMediator::SetRegion("North");
  JSMediator::SetAccess("s3cr3t-token");
  // "false" selects the first link and "TRUE" the alternative one; the capitals show that the case
  // of the reply does not matter.
  for (const auto& [reply, link] : std::vector<std::pair<std::string, std::string>>{
           {"false", "https://survey.example/start"}, {"TRUE", "https://survey.example/again"}}) {
    surveyReply = reply;
    auto* s = engine::SceneObject::Create("Survey")->AddComponent<Storyline>();
    s->PlaythroughId = 31;
    // The quit request from the first round would end the wait of the second one at once, before
    // its address was built.
    engine::Application::ClearQuit();
    s->SaveAndQuit();
    ASSERT_TRUE(RunFrames([] { return engine::Application::quitRequested(); }));
    EXPECT_EQ(s->surveyUrl, link +
                                "?userId=5&scheduleId=9&store=Galley&region=North&env=Production"
                                "&access=s3cr3t-token")
        << reply;
    EXPECT_TRUE(s->openUrlOnShutdown);
    // The full address, token included, is kept in surveyUrl, so whatever is logged on the way has
    // to leave the token out.
    EXPECT_FALSE(log.Contains("s3cr3t-token")) << "the access token never reaches the log";
    engine::DestroyImmediate(&s->Owner());
  }
  // One request for each round, with the user id 5 and the schedule id 9 placed in the path in
  // that order.
  EXPECT_EQ(RequestsTo("/api/users/has_survey/5/9").size(), 2u);
  engine::Application::ClearQuit();
  Config::Instance().SetSurveyLink(std::nullopt);
  Config::Instance().SetAlternativeSurveyLink(std::nullopt);
}

}  // namespace
}  // namespace Core
