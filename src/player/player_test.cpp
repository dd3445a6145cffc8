/*
 * Runs the Player component against a small scene holding a hub, a body and its control, and
 * checks missions, scores, dialogs, interaction, movement and cameras. Results are observed in
 * three places: a journal shared by the test missions, the engine log, and message payloads
 * gathered by Listen. Messages wait in a queue, so a test registers its listener first, acts, and
 * calls Pump before reading payloads. Mission updates need Frames instead, except where a test
 * updates a mission by hand. The second fixture builds on the first with missions compiled from
 * script text.
 */
#include "player/player.h"

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/message.h"
#include "app/settings.h"
#include "characters/lipsync_manager.h"
#include "characters/property_bag.h"
#include "dialogs/dialog_manager.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "player/custom_camera_control.h"
#include "player/player_control.h"
#include "player/pointer.h"
#include "scoring/mission.h"
#include "scoring/mission_compiler.h"
#include "scoring/mission_objective.h"
#include "scoring/score.h"
#include "scoring/score_modificator.h"
#include "tests/support/cursor_doubles.h"
#include "tests/support/dialog_runner_doubles.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/nav_floor.h"
#include "tests/support/player_mission_doubles.h"

namespace Core {
namespace {

using engine::LogLevel;
using MessageSystem::Message;
using MessageSystem::MessageData;
using State = PlayerControl::SmoothMotion;
using Journal = std::vector<std::string>;

// A mission whose current phase has (or has not) an objective in progress.
class ObjectiveMission : public Mission {
 public:
  // Both flags are independent, so a case can pair work under way with a finished mission, which
  // real objectives would make awkward to arrange.
  ObjectiveMission(const std::string& name, bool inProgress, bool done) : Mission(name) {
    AddPhase();  // a mission without phases is done as soon as it begins
    inProgress_ = inProgress;
    IsDone = done;
  }
  // Answered from the flag, so the tests need no real objectives in the phase.
  bool HasObjectiveInProgress() const override { return inProgress_; }

 private:
  bool inProgress_ = false;
};

class PlayerTest : public testsupport::EngineTest {
 protected:
  // Order matters: a player that wakes without a hub gets neither control nor property bag, so the
  // hub comes first. The control is put on the body before the player, ready to be found there.
  void SetUp() override {
    EngineTest::SetUp();
    hub = engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
    body = engine::SceneObject::Create("Player");
    body->GetTransform().SetPosition({1, 2, 3});
    control = body->AddComponent<PlayerControl>();
    control->debug = false;
    player = body->AddComponent<Player>();
  }

  // With the default of -1 the mission does not finish by itself; 1 makes it done in its first
  // update.
  std::shared_ptr<testsupport::JournalMission> MakeMission(const std::string& name,
                                                           int doneAfterUpdates = -1) {
    return std::make_shared<testsupport::JournalMission>(name, journal, doneAfterUpdates);
  }

  // Names come out in list order, which is newest first.
  std::vector<std::string> MissionNames() const {
    std::vector<std::string> names;
    for (const auto& mission : player->Missions()) names.push_back(mission->Name);
    return names;
  }

  // Payloads of the kind that reach the bus from now on, delivered by Pump().
  std::shared_ptr<std::vector<MessageData>> Listen(Message::Type type) {
    // The handler shares ownership of the vector, so a message delivered after the test has let go
    // of its copy still has somewhere to go. Each call makes a separate vector, so counts start at
    // zero.
    auto received = std::make_shared<std::vector<MessageData>>();
    DataCarrier::Instance().MessageBus().Register(
        type, [received](const MessageData& data) { received->push_back(data); });
    return received;
  }
  // Until this runs, sent messages stay queued and the vectors from Listen remain empty.
  static void Pump() { DataCarrier::Instance().MessageBus().Update(); }

  // These pointers do not own anything: the engine destroys the components with their objects. A
  // test that destroys the hub or the body must not use the matching pointers afterwards.
  BrisdalSim* hub = nullptr;
  engine::SceneObject* body = nullptr;
  PlayerControl* control = nullptr;
  Player* player = nullptr;
  // One journal serves all missions made by MakeMission, so it records the order of calls across
  // missions and not just within one.
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

// Player and IDialogPlayer each offer an instance, and both are checked after each step.
// Destroying the older player must leave them on the newer one, and destroying the last must give
// null, not a stale pointer.
TEST_F(PlayerTest, TheNewestLivingPlayerIsTheInstanceAndTheDialogEnginesLearner) {
  EXPECT_EQ(Player::Instance(), player);
  EXPECT_TRUE(Player::Exists());
  EXPECT_EQ(Dialogs::IDialogPlayer::Instance(), player);
  EXPECT_EQ(player->CameraControl(), control);
  EXPECT_EQ(&player->PlayerModel(), static_cast<Model*>(player));

  engine::SceneObject* otherBody = engine::SceneObject::Create("Other player");
  Player* other = otherBody->AddComponent<Player>();
  EXPECT_EQ(Player::Instance(), other);
  EXPECT_EQ(Dialogs::IDialogPlayer::Instance(), other);
  EXPECT_EQ(other->CameraControl(), nullptr) << "no control on its own object";

  // The older one going does not take the newer one's registration with it.
  engine::Engine::DestroyImmediate(body);
  EXPECT_EQ(Dialogs::IDialogPlayer::Instance(), other);
  EXPECT_EQ(Player::Instance(), other);

  engine::Engine::DestroyImmediate(otherBody);
  EXPECT_EQ(Dialogs::IDialogPlayer::Instance(), nullptr);
  EXPECT_EQ(Player::Instance(), nullptr);
  EXPECT_FALSE(Player::Exists());
}

// The first call gives null and the second finds a component added since, on a child object. So
// the lookup cannot be settled when the player wakes, and it has to reach below the body itself.
TEST_F(PlayerTest, TheLearnersLipSyncIsTheOneOnItsBody) {
  EXPECT_EQ(player->Lipsync(), nullptr);
  auto* head = engine::SceneObject::CreateChild("Head", *body);
  auto* lips = head->AddComponent<LipsyncManager>();
  EXPECT_EQ(player->Lipsync(), lips);
}

TEST_F(PlayerTest, WithoutAHubThePlayerTakesNoControl) {
  // The fixture's player already has its control, so the hub goes first and a second player is
  // woken without it.
  engine::Engine::DestroyImmediate(&hub->Owner());
  engine::SceneObject* otherBody = engine::SceneObject::Create("Bare player");
  // The control is on the object all the same, which makes the missing hub the reason that
  // CameraControl gives null.
  otherBody->AddComponent<PlayerControl>()->debug = false;
  Player* bare = otherBody->AddComponent<Player>();
  EXPECT_EQ(Player::Instance(), bare);
  EXPECT_EQ(bare->CameraControl(), nullptr);
  EXPECT_EQ(bare->GetControlState(), State::FREEZE) << "a learner without control reads frozen";
  bare->SetIsTalking(true);
  EXPECT_FALSE(bare->IsTalking());
  EXPECT_EQ(log.Count(LogLevel::Warning, "Can't set IsTalking, CameraControl is null"), 1);
}

TEST_F(PlayerTest, AddedMissionsComeFirstAndAreBegunOnce) {
  auto started = Listen(Message::Type::MISSION_START);
  auto first = MakeMission("Inspect the hold");
  auto second = MakeMission("Report to the bridge");
  player->AddMission(first);
  player->AddMission(second);

  EXPECT_EQ(MissionNames(), (std::vector<std::string>{"Report to the bridge", "Inspect the hold"}));
  // Missions begin inside AddMission, so the journal follows the order of adding, while the list
  // above shows the reverse.
  EXPECT_EQ(*journal, (Journal{"begin Inspect the hold", "begin Report to the bridge"}));
  EXPECT_TRUE(player->IsInMission("Inspect the hold"));
  EXPECT_FALSE(player->IsInMission("inspect the hold")) << "names match exactly";
  EXPECT_FALSE(player->IsInMission("Unknown"));

  Pump();
  ASSERT_EQ(started->size(), 2u);
  // The payload is the shared mission itself, so the comparison is by identity and not by name.
  EXPECT_EQ(std::any_cast<std::shared_ptr<Mission>>((*started)[0]), first);
  EXPECT_EQ(std::any_cast<std::shared_ptr<Mission>>((*started)[1]), second);

  // A null mission is refused with an error, and the list keeps its two entries.
  player->AddMission(nullptr);
  EXPECT_EQ(player->Missions().size(), 2u);
  EXPECT_EQ(log.Count(LogLevel::Error, "AddMission called without a mission"), 1);
}

TEST_F(PlayerTest, EveryMissionIsUpdatedOnceAFrameAndThoseDoneAreEndedAndDropped) {
  // Which of four missions (in list order) finish in the first frame.
  struct Case {
    std::vector<bool> done;
  };
  // Neighbours that finish together matter most, because dropping one shifts the next into its
  // place. For {true, true, false, false} the journal must read update m0, end m0, update m1, end
  // m1, update m2, update m3, leaving m2 and m3.
  const Case cases[] = {
      {{true, true, false, false}}, {{false, true, true, false}},   {{true, false, true, true}},
      {{true, true, true, true}},   {{false, false, false, false}},
  };
  for (const Case& c : cases) {
    // Survivors of the case before would otherwise be updated along with the new missions.
    player->RemoveMissions();
    journal->clear();
    // Added last to first, so the list reads m0, m1, m2, m3.
    for (int i = 3; i >= 0; --i) {
      player->AddMission(MakeMission("m" + std::to_string(i), c.done[i] ? 1 : -1));
    }
    // Drops the begin entries written while adding, so the comparison starts with the frame
    // itself.
    journal->clear();
    Frames(1);

    Journal expected;
    std::vector<std::string> remaining;
    for (int i = 0; i < 4; ++i) {
      const std::string name = "m" + std::to_string(i);
      // A finished mission is ended straight after its own update, before the next mission is
      // updated, not in a second pass at the end.
      expected.push_back("update " + name);
      if (c.done[i]) {
        expected.push_back("end " + name);
      } else {
        remaining.push_back(name);
      }
    }
    SCOPED_TRACE(::testing::PrintToString(c.done));
    EXPECT_EQ(*journal, expected);
    EXPECT_EQ(MissionNames(), remaining);

    journal->clear();
    Frames(1);
    Journal second;
    for (const std::string& name : remaining) second.push_back("update " + name);
    EXPECT_EQ(*journal, second) << "ended missions are not updated again";
  }
}

TEST_F(PlayerTest, MissionsAddedOrRemovedWhileOneEndsLeaveTheRestOfTheFrameIntact) {
  auto last = MakeMission("last");
  auto dropped = MakeMission("dropped");
  auto first = MakeMission("first", 1);
  // Added in reverse, so the list reads first, dropped, last when the frame starts.
  player->AddMission(last);
  player->AddMission(dropped);
  player->AddMission(first);
  // Ending the first mission hands out a follow-up and takes another mission away.
  first->onEnd = [this] {
    player->AddMission(MakeMission("follow-up"));
    player->RemoveMission("dropped");
  };
  journal->clear();
  Frames(1);
  // Three rules show here. The follow-up goes to the front and is begun but not updated in this
  // frame; the dropped mission is ended without an update; and last still gets exactly one update
  // although the list changed during the walk.
  EXPECT_EQ(*journal, (Journal{"update first", "end first", "begin follow-up", "end dropped",
                               "update last"}));
  EXPECT_EQ(MissionNames(), (std::vector<std::string>{"follow-up", "last"}));
}

TEST_F(PlayerTest, RemovingAMissionEndsOnlyTheNewestOfThatName) {
  auto ended = Listen(Message::Type::MISSION_END);
  auto older = MakeMission("Drill");
  auto other = MakeMission("Muster");
  auto newer = MakeMission("Drill");
  // The list now reads newer Drill, Muster, older Drill, so a search from the front meets the
  // newest Drill first.
  player->AddMission(older);
  player->AddMission(other);
  player->AddMission(newer);
  journal->clear();

  // An unknown name is quietly ignored: nothing is ended and the list stays at three.
  player->RemoveMission("Nothing of that name");
  EXPECT_TRUE(journal->empty());
  EXPECT_EQ(player->Missions().size(), 3u);

  player->RemoveMission("Drill");
  EXPECT_EQ(*journal, (Journal{"end Drill"}));
  ASSERT_EQ(player->Missions().size(), 2u);
  EXPECT_EQ(player->Missions()[0], other);
  EXPECT_EQ(player->Missions()[1], older);
  Pump();
  ASSERT_EQ(ended->size(), 1u);
  // Both drills share a name, so comparing pointers is what proves that the newer one was ended.
  EXPECT_EQ(std::any_cast<std::shared_ptr<Mission>>((*ended)[0]), newer);

  journal->clear();
  player->RemoveMissions();
  // Clearing ends the missions in list order, newest first: Muster was added after the older
  // Drill.
  EXPECT_EQ(*journal, (Journal{"end Muster", "end Drill"}));
  EXPECT_TRUE(player->Missions().empty());
  EXPECT_FALSE(player->IsInMission("Drill"));
}

TEST_F(PlayerTest, GiveScoreSendsTheChangeAtItsPositionOrJustInFrontOfTheLearner) {
  // Facing along z, a fixed offset on the z axis would pass as well; the turn makes the test
  // depend on the view's own direction.
  control->GetTransform().SetEulerAngles({0, 90, 0});
  const engine::Transform& view = control->GetTransform();
  // Half a unit ahead of the control's transform, which is where a score without a position of its
  // own is placed.
  const engine::Vector3 inFront = view.position() + view.forward() * 0.5f;
  ASSERT_GT(glm::length(view.forward() - engine::Vector3(0, 0, 1)), 0.5f) << "turned away from z";

  struct Case {
    engine::Vector3 given;
    engine::Vector3 expected;
  };
  // The zero vector means that no position was given. The last case shows how strict that is: a y
  // of 0.001 already counts as a real position and is passed on unchanged.
  const Case cases[] = {
      {{0, 0, 0}, inFront},
      {{4, 0, -2}, {4, 0, -2}},
      {{0, 0.001f, 0}, {0, 0.001f, 0}},
  };
  for (const Case& c : cases) {
    // A fresh vector for each case lets the size of 1 below count this case's message alone.
    auto scores = Listen(Message::Type::SCORE);
    player->GiveScore("sales", -3, c.given);
    Pump();
    ASSERT_EQ(scores->size(), 1u);
    auto change = std::any_cast<std::shared_ptr<ScoreModificator>>((*scores)[0]);
    ASSERT_NE(change->Score(), nullptr);
    EXPECT_EQ(change->Score()->Name(), "sales");
    EXPECT_EQ(change->Value(), -3);
    EXPECT_NEAR(change->TargetPosition().x, c.expected.x, 1e-5f);
    EXPECT_NEAR(change->TargetPosition().y, c.expected.y, 1e-5f);
    EXPECT_NEAR(change->TargetPosition().z, c.expected.z, 1e-5f);
    DataCarrier::Instance().ClearData();
  }
}

TEST_F(PlayerTest, AScoreOfAnUnknownKindIsStillSentAndWithoutControlZeroStaysZero) {
  // This object has no PlayerControl, so there is no view to place the score in front of and the
  // zero vector goes out as it is.
  engine::SceneObject* otherBody = engine::SceneObject::Create("Mouse player");
  Player* mousePlayer = otherBody->AddComponent<Player>();
  auto scores = Listen(Message::Type::SCORE);
  mousePlayer->GiveScore("no_such_score", 5, {0, 0, 0});
  Pump();
  ASSERT_EQ(scores->size(), 1u);
  auto change = std::any_cast<std::shared_ptr<ScoreModificator>>((*scores)[0]);
  // An unknown name costs the message its Score but not its value, so receivers of SCORE must cope
  // with a null there.
  EXPECT_EQ(change->Score(), nullptr);
  EXPECT_EQ(change->Value(), 5);
  EXPECT_EQ(change->TargetPosition(), engine::Vector3(0, 0, 0));
  EXPECT_EQ(log.Count(LogLevel::Warning, "Could not find score with name \"no_such_score\""), 1);
}

TEST_F(PlayerTest, TheStorylineHearsOfAScoreAtOnceAndItsAnswerOnInteractionWins) {
  auto* storyline =
      engine::SceneObject::Create("Story")->AddComponent<testsupport::HookJournalStoryline>();
  // The storyline is found through the hub although it sits on an object of its own; the rest of
  // the test depends on this link.
  ASSERT_EQ(Storyline::HubStoryline(), storyline);
  auto scores = Listen(Message::Type::SCORE);
  player->GiveScore("sales", 4, {1, 1, 1});
  // The storyline is called directly inside GiveScore, while the bus message has not been
  // delivered yet.
  EXPECT_EQ(storyline->calls, (std::vector<std::string>{"HandleDialogScoreFeedback sales 4"}));
  EXPECT_TRUE(scores->empty()) << "the message waits for the next pump";

  // A stopped hub forbids interaction by itself, which would hide what the cases compare.
  hub->SetIsRunning(true);
  struct Case {
    std::optional<bool> answer;
    bool override;
    bool paused;
    bool expected;
  };
  // The order of precedence is the storyline's answer, then the override, then the player's own
  // checks. An empty optional means no opinion: with a pause, {nullopt, false} gives no and
  // {nullopt, true} gives yes.
  const Case cases[] = {
      {false, true, false, false},  // the storyline's no beats the override
      {true, false, true, true},    // and its yes beats a pause
      {std::nullopt, false, true, false}, {std::nullopt, true, true, true},
      {std::nullopt, false, false, true},
  };
  for (const Case& c : cases) {
    storyline->interactionAnswer = c.answer;
    player->OverrideCanInteract = c.override;
    if (c.paused) control->Pause(true, false);
    EXPECT_EQ(player->CanInteract(), c.expected)
        << "answer " << (c.answer ? (*c.answer ? "yes" : "no") : "none") << ", override "
        << c.override << ", paused " << c.paused;
    // The control is shared by the cases, so a pause left on would spoil the last one, which
    // expects yes without an override.
    if (c.paused) control->Pause(false, false);
  }
}

TEST_F(PlayerTest, StartDialogFreezesTheControlAndOpensTheViewWithoutASpeaker) {
  testsupport::ScriptedDialogPanel panel;
  auto* manager = engine::SceneObject::Create("Dialogs")->AddComponent<Dialogs::DialogManager>();
  manager->SetDialogPanel(&panel);
  // Sets up a pending return of control, so that the dialog has something to cancel; left alone it
  // could lift the freeze in the middle of the conversation.
  control->GiveBackPlayerControlNextTick(State::PLAYER_CONTROLLER);

  player->StartDialog({});
  EXPECT_EQ(control->State(), State::FREEZE);
  EXPECT_FALSE(control->ReturnToPlayerControlNextTick()) << "a pending give-back is cancelled";
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"StartDialog "}));

  player->EndDialog();
  EXPECT_EQ(control->State(), State::FREEZE) << "control comes back through the control itself";
  // The panel is a local object and the manager holds its address, so it is detached before the
  // panel goes out of scope.
  manager->SetDialogPanel(nullptr);
}

TEST_F(PlayerTest, CanInteractOnlyWhileTheLearnerHasTheControlOrItIsFrozen) {
  hub->SetIsRunning(true);
  struct Case {
    State state;
    bool expected;
  };
  // FREEZE allows interaction although the learner cannot move. The states where something else
  // steers the body or the view refuse it, and so does RETURNING.
  const Case cases[] = {
      {State::PLAYER_CONTROLLER, true}, {State::NAV_MESH_CONTROLLER, false},
      {State::LOOK_AT_TARGET, false},   {State::LOOK_AT_ABOVE, false},
      {State::RETURNING, false},        {State::FREEZE, true},
  };
  for (const Case& c : cases) {
    control->SetState(c.state);
    EXPECT_EQ(player->CanInteract(), c.expected) << PlayerControl::SmoothMotionName(c.state);
  }
}

TEST_F(PlayerTest, APauseAStoppedHubOrAConversationForbidInteractionUnlessOverridden) {
  hub->SetIsRunning(true);
  control->SetState(State::PLAYER_CONTROLLER);
  // Establishes that interaction is allowed to begin with, so each refusal below has a single
  // cause.
  ASSERT_TRUE(player->CanInteract());

  control->SetIsTalking(true);
  EXPECT_FALSE(player->CanInteract()) << "talking";
  player->OverrideCanInteract = true;
  EXPECT_TRUE(player->CanInteract()) << "overridden while talking";
  player->OverrideCanInteract = false;
  // Talking and the override are both undone before the hub is stopped; otherwise the next refusal
  // could not be put down to the hub.
  control->SetIsTalking(false);

  hub->SetIsRunning(false);
  EXPECT_FALSE(player->CanInteract()) << "hub stopped";
  hub->SetIsRunning(true);

  control->Pause(true, false);
  EXPECT_FALSE(player->CanInteract()) << "paused (the pause also freezes, which alone is fine)";
  player->OverrideCanInteract = true;
  EXPECT_TRUE(player->CanInteract()) << "overridden while paused";
  player->OverrideCanInteract = false;
  // Lifting the pause must also restore a state that allows interaction, which the last check
  // confirms.
  control->Pause(false, false);
  EXPECT_TRUE(player->CanInteract());
}

TEST_F(PlayerTest, IgnoringNavigationFreezesAndArrangesTheGiveBackOnlyWhenNotFrozen) {
  struct Case {
    State before;
    bool giveBack;
  };
  // The frozen case comes last, after two that left a give-back pending. It expects false, so an
  // earlier give-back must not survive into a control that is already frozen, and the call must
  // not arrange a new one.
  const Case cases[] = {
      {State::PLAYER_CONTROLLER, true},
      {State::NAV_MESH_CONTROLLER, true},
      {State::FREEZE, false},
  };
  for (const Case& c : cases) {
    control->SetState(c.before);
    player->IgnoreNavigationUntilInteractionComplete();
    EXPECT_EQ(control->State(), State::FREEZE) << PlayerControl::SmoothMotionName(c.before);
    EXPECT_EQ(control->ReturnToPlayerControlNextTick(), c.giveBack)
        << PlayerControl::SmoothMotionName(c.before);
  }
}

TEST_F(PlayerTest, TeleportKeepsTheHeightOnRequestAndFacesTheTargetsHeading) {
  engine::SceneObject* marker = engine::SceneObject::Create("Marker");
  marker->GetTransform().SetPosition({5, 9, -3});
  // All three angles are set, so the test can tell that just the heading of 45 is taken over while
  // pitch and roll end at 0.
  marker->GetTransform().SetLocalEulerAngles({30, 45, 10});
  struct Case {
    bool ignoreY;
    float expectedY;
  };
  for (const Case& c : {Case{true, 2.0f}, Case{false, 9.0f}}) {
    // Starts each case from height 2: with ignoreY the body stays at 2, without it the body takes
    // the marker's 9.
    body->GetTransform().SetPosition({1, 2, 3});
    player->Teleport(marker->GetTransform(), c.ignoreY);
    const engine::Vector3 at = body->GetTransform().position();
    EXPECT_NEAR(at.x, 5, 1e-4f);
    EXPECT_NEAR(at.y, c.expectedY, 1e-4f);
    EXPECT_NEAR(at.z, -3, 1e-4f);
    const engine::Vector3 facing = body->GetTransform().eulerAngles();
    EXPECT_NEAR(facing.x, 0, 1e-3f);
    EXPECT_NEAR(facing.y, 45, 1e-3f);
    EXPECT_NEAR(facing.z, 0, 1e-3f);
  }

  body->GetTransform().SetEulerAngles({0, 120, 0});
  // The loop's last case left the body at height 9, so keeping the height gives 9 and not the 8
  // asked for. This overload receives no heading and must leave the 120 degrees alone.
  player->Teleport(engine::Vector3(7, 8, 9), true);
  EXPECT_NEAR(body->GetTransform().position().y, 9.0f, 1e-4f) << "height kept from before";
  EXPECT_NEAR(body->GetTransform().position().x, 7.0f, 1e-4f);
  EXPECT_NEAR(body->GetTransform().eulerAngles().y, 120, 1e-3f) << "rotation left alone";

  // MovePlayer takes the rotation as angles and logs both vectors with two decimals.
  player->MovePlayer({1, 2, 3}, {0, 90, 0});
  EXPECT_TRUE(log.Contains("MOVE PLAYER: (1.00, 2.00, 3.00) (0.00, 90.00, 0.00)"));
  EXPECT_NEAR(body->GetTransform().eulerAngles().y, 90, 1e-3f);
}

TEST_F(PlayerTest, FeedbackTextsGoOutOnTheBus) {
  auto feedback = Listen(Message::Type::DIALOG_FEEDBACK);
  auto context = Listen(Message::Type::DIALOG_CONTEXT_FEEDBACK);
  player->ShowFeedback("Well spotted");
  player->ShowContextFeedback("The hatch is open");
  Pump();
  ASSERT_EQ(feedback->size(), 1u);
  ASSERT_EQ(context->size(), 1u);
  // The payload must be a std::string: any_cast matches the exact type and would throw if a plain
  // character pointer had been sent.
  EXPECT_EQ(std::any_cast<std::string>((*feedback)[0]), "Well spotted");
  EXPECT_EQ(std::any_cast<std::string>((*context)[0]), "The hatch is open");
}

TEST_F(PlayerTest, ASceneFileSetsThePersonAndWhetherThePlayerTakesTheControl) {
  engine::Scenes::RegisterBuilder("Ship", [](engine::Scene& scene) {
    // The hub is listed first, so it exists when the players wake. Both learners carry a control;
    // they differ in hasCamera, which must be set before the player decides whether to take it.
    const auto document = nlohmann::json::parse(R"({"objects": [
      {"name": "BrisdalSim", "components": [{"type": "Core.BrisdalSim"}]},
      {"name": "Learner", "components": [
        {"type": "Core.PlayerControl", "fields": {"debug": false}},
        {"type": "Core.Player",
         "fields": {"hasCamera": false, "Tags": ["cadet"], "Gender": "Female"}}]},
      {"name": "Officer", "components": [
        {"type": "Core.PlayerControl", "fields": {"debug": false}},
        {"type": "Core.Player"}]}]})");
    // A failed assertion here leaves just the builder, not the test, so the outcome of the load is
    // asserted separately.
    ASSERT_TRUE(engine::SceneFile::Build(scene, document, "Ship"));
  });
  ASSERT_TRUE(engine::Scenes::LoadScene("Ship"));
  Frames(1);

  auto* learner = engine::Scenes::Find("Learner")->GetComponent<Player>();
  auto* officer = engine::Scenes::Find("Officer")->GetComponent<Player>();
  ASSERT_NE(learner, nullptr);
  ASSERT_NE(officer, nullptr);
  EXPECT_FALSE(learner->hasCamera);
  EXPECT_EQ(learner->CameraControl(), nullptr) << "the scene said it has no camera";
  EXPECT_EQ(learner->Tags, (std::vector<std::string>{"cadet"}));
  EXPECT_EQ(learner->Gender, "Female");
  // The officer names no hasCamera and still gets its control, so the default is to have one.
  EXPECT_NE(officer->CameraControl(), nullptr);
  EXPECT_EQ(Player::Instance(), officer) << "the last to wake";
}

TEST_F(PlayerTest, TheLearnerIsInAMissionWhileTheNewestHasAnObjectiveUnderWay) {
  struct Added {
    bool inProgress;
    bool done;
  };
  struct Case {
    const char* name;
    std::vector<Added> added;  // oldest first
    bool expected;
  };
  // The newest mission alone decides. With {true, false} followed by {false, false} the answer is
  // no, although the older mission still has work under way; swapping the two gives yes. Being
  // done overrules an objective in progress.
  const Case cases[] = {
      {"no mission", {}, false},
      {"an objective under way", {{true, false}}, true},
      {"none under way", {{false, false}}, false},
      {"under way but done", {{true, true}}, false},
      {"the newest has none under way", {{true, false}, {false, false}}, false},
      {"the newest has one under way", {{false, false}, {true, false}}, true},
      {"the newest is done", {{true, false}, {true, true}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player->RemoveMissions();
    int index = 0;
    for (const Added& m : c.added) {
      // Each mission goes in front of those before it, so the last entry of a case becomes the
      // newest.
      player->AddMission(
          std::make_shared<ObjectiveMission>("m" + std::to_string(index++), m.inProgress, m.done));
    }
    EXPECT_EQ(player->IsInMission(), c.expected);
  }
  // A mission as the scripts make it today has no phases, so nothing is under way in it.
  player->RemoveMissions();
  player->AddMission(std::make_shared<Core::Mission>("Drill"));
  EXPECT_FALSE(player->IsInMission());
  // The two forms ask different things: with a name, being in the list is enough. No frame has run
  // since the mission was added, so it has not been dropped yet.
  EXPECT_TRUE(player->IsInMission("Drill"));
}

TEST_F(PlayerTest, StartingADialogTakesThePointersTopCursorAwayWithOrWithoutACamera) {
  testsupport::CursorJournal drawn;
  Pointer::Config::CursorChangeHandlers::Add(&drawn);
  Pointer::PushCursor(testsupport::NamedCursor("hand"));
  Pointer::PushCursor(testsupport::NamedCursor("talk"));
  // Forgets what the two pushes drew, so the journal holds just the effects of StartDialog.
  drawn.calls.clear();

  player->StartDialog({});
  EXPECT_EQ(drawn.calls, (Journal{"set hand"})) << "the image under the top comes back";
  ASSERT_EQ(Pointer::CursorImages().size(), 1u);

  player->hasCamera = false;
  // The first dialog froze the control, so the state is put back to let the check below see
  // whether the second one freezes it again.
  control->SetState(State::PLAYER_CONTROLLER);
  player->StartDialog({});
  // The journal was not cleared in between: set hand is from the first dialog and reset from the
  // second, as the stack went from two images to one to none.
  EXPECT_EQ(drawn.calls, (Journal{"set hand", "reset"})) << "the last image goes: the default";
  EXPECT_TRUE(Pointer::CursorImages().empty());
  EXPECT_EQ(control->State(), State::PLAYER_CONTROLLER) << "without a camera nothing freezes";
  // The handler list holds the address of a local object, so it is removed before that object
  // dies.
  Pointer::Config::CursorChangeHandlers::Remove(&drawn);
}

TEST_F(PlayerTest, EveryAnnouncedChangeOfTheLearnersBagGoesOutWithThePlayerAndTheNewValue) {
  ASSERT_NE(player->Properties(), nullptr);
  auto changes = Listen(Message::Type::PROPERTY_CHANGED_PLAYER);
  // ModifyProperty adds to the value: 2 and then 3 make 5. SetProperty has already stored 9 when
  // the bus is pumped, yet the second message must say 5, so the value is captured when the change
  // is announced.
  player->Properties()->ModifyProperty("extinguishers", 2);
  player->Properties()->ModifyProperty("extinguishers", 3);
  player->Properties()->SetProperty("extinguishers", 9);  // setting is not announced
  Pump();
  ASSERT_EQ(changes->size(), 2u);
  // The payload has three parts in fixed order: the player, the property's name and its new value.
  // Receivers cast each one by position, so the order and the exact types are part of the
  // contract.
  const auto last = std::any_cast<MessageSystem::ObjectArray>((*changes)[1]);
  ASSERT_EQ(last.size(), 3u);
  EXPECT_EQ(std::any_cast<Player*>(last[0]), player);
  EXPECT_EQ(std::any_cast<std::string>(last[1]), "extinguishers");
  EXPECT_EQ(std::any_cast<int>(last[2]), 5);

  // A bag put in its place relays; the old one no longer does.
  auto old = std::make_shared<PropertyBag>();
  // This bag is put in and replaced at once. Its later change to x must stay silent, so the count
  // grows from 2 to 3 through y alone.
  player->SetProperties(old);
  player->SetProperties(std::make_shared<PropertyBag>());
  old->ModifyProperty("x", 1);
  player->Properties()->ModifyProperty("y", 1);
  Pump();
  ASSERT_EQ(changes->size(), 3u);
  EXPECT_EQ(std::any_cast<std::string>(std::any_cast<MessageSystem::ObjectArray>((*changes)[2])[1]),
            "y");
}

TEST_F(PlayerTest, TheCinematicCameraIsTakenOrAddedOnlyWhenTheSettingsAskForIt) {
  EXPECT_EQ(player->CustomCameraControl(), nullptr);
  // The setting is switched on before the new player is added; the fixture's player woke with it
  // off and has no such camera.
  Settings::Instance().AddCustomCamera = true;
  engine::SceneObject* withCamera = engine::SceneObject::Create("Filmed player");
  Player* filmed = withCamera->AddComponent<Player>();
  ASSERT_NE(filmed->CustomCameraControl(), nullptr);
  // The object had no camera control beforehand, so the player must have added one to its own
  // object.
  EXPECT_EQ(&filmed->CustomCameraControl()->Owner(), withCamera);
  // Settings is a shared instance, so the change is taken back and does not reach players made
  // later.
  Settings::Instance().AddCustomCamera = false;
}

TEST_F(PlayerTest, CharactersLookAtTheCinematicCameraWhileItIsOnElseTheMainCameraElseTheBody) {
  // With no camera at all the body itself is the target. The answer changes below as cameras
  // appear, so it is worked out on each call and must not be cached.
  EXPECT_EQ(player->GetLookAt(), &body->GetTransform());
  engine::SceneObject* eye = engine::SceneObject::CreateChild("Camera", *body);
  eye->SetTag("MainCamera");
  EXPECT_EQ(player->GetLookAt(), &eye->GetTransform());

  auto* cinematic = body->AddComponent<CustomCameraControl>();
  cinematic->customCamera = engine::SceneObject::Create("Cinematic");
  // The player woke before this component was added, so it has to be handed over explicitly.
  player->SetCustomCameraControl(cinematic);
  EXPECT_EQ(player->GetLookAt(), &eye->GetTransform()) << "not active";
  cinematic->SetIsCustomCameraActive(true);
  EXPECT_EQ(player->GetLookAt(), &cinematic->customCamera->GetTransform());
}

TEST_F(PlayerTest, TeleportingLeavesTheNavigationAgentAsItWasAndMovingSwitchesItOff) {
  // The floor is laid and baked before the agent is added, so the agent has a mesh to stand on.
  testsupport::AddWalkableFloor("floor", 40);
  ASSERT_TRUE(testsupport::BakeNavMesh());
  body->GetTransform().SetPosition({0, 0, 0});
  auto* agent = body->AddComponent<engine::NavMeshAgent>();

  // Both settings are tried, because a teleport that switched the agent on or off for the move
  // would have to restore the earlier setting, not a fixed one.
  for (bool on : {true, false}) {
    agent->SetEnabled(on);
    player->Teleport(engine::Vector3(5, 0, 5), false);
    EXPECT_EQ(agent->enabled(), on);
    EXPECT_NEAR(body->GetTransform().position().x, 5, 1e-4f);
  }
  agent->SetEnabled(true);
  player->Teleport(engine::Vector3(-6, 0, 2), false);
  // Gives the agent time to move the body itself. An agent still holding the old place would pull
  // the body back towards (5, 0, 5), which the tolerance of 0.05 would reveal.
  Frames(2);
  EXPECT_NEAR(body->GetTransform().position().x, -6, 0.05f) << "the agent took up the new place";
  EXPECT_NEAR(body->GetTransform().position().z, 2, 0.05f);

  // Unlike Teleport, MovePlayer leaves the agent switched off, so a caller that wants navigation
  // afterwards has to enable it again.
  player->MovePlayer({1, 0, 1}, {0, 0, 0});
  EXPECT_FALSE(agent->enabled());
}

TEST_F(PlayerTest, APlayerWokenWithoutAHubHasNoBagAndStillAnswersEveryCall) {
  engine::Engine::DestroyImmediate(&hub->Owner());
  engine::SceneObject* bareBody = engine::SceneObject::Create("Bare player");
  Player* bare = bareBody->AddComponent<Player>();
  EXPECT_EQ(bare->Properties(), nullptr);
  EXPECT_EQ(bare->CameraControl(), nullptr);
  EXPECT_FALSE(bare->CanInteract()) << "no hub is running";
  auto scores = Listen(Message::Type::SCORE);
  bare->GiveScore("sales", 1, {1, 2, 3});
  // These two calls have no visible result to compare; the test is that they return although there
  // is no control to freeze.
  bare->StartDialog({});
  bare->IgnoreNavigationUntilInteractionComplete();
  Pump();
  ASSERT_EQ(scores->size(), 1u);
  EXPECT_EQ(std::any_cast<std::shared_ptr<ScoreModificator>>((*scores)[0])->TargetPosition(),
            engine::Vector3(1, 2, 3));
  // Without a camera under the body or a cinematic one, the body's own transform is the fallback
  // here too.
  EXPECT_EQ(bare->GetLookAt(), &bareBody->GetTransform());
}

// Objective lines added at run time to compiled missions.
class PlayerMissionTest : public PlayerTest {
 protected:
  // A compiled mission given to the learner, its first phase begun.
  std::shared_ptr<Mission> RunningMission(const std::string& script) {
    // A phase counts as begun once its begin time is above 0, so the scene clock moves first.
    Frames(2);
    auto missions = MissionCompiler::Compile(script);
    EXPECT_EQ(missions.size(), 1u);
    // The count check above does not stop the function, so at() matters: an empty result throws
    // instead of reading past the end.
    player->AddMission(missions.at(0));
    // Updated by hand rather than through a frame, so the other missions in the player's list are
    // not advanced.
    missions[0]->Update();  // the first phase begins in the first update
    return missions[0];
  }
};

TEST_F(PlayerMissionTest, AnObjectiveLineJoinsTheCurrentPhaseAndBeginsWhenThePhaseHas) {
  auto mission = RunningMission("Drill\n\t\"m.hold\" must pickup $Helmet\n");
  ASSERT_TRUE(mission->CurrentPhase);
  Pump();  // the first objective's begin goes out before we listen
  auto begun = Listen(Message::Type::MISSION_OBJECTIVE_BEGIN);

  // The tab in front and the blanks behind are part of the test: the line must be accepted with
  // them.
  player->AddMissionObjective(mission.get(), "\t\"m.report\" must trigger report  ");

  ASSERT_EQ(mission->CurrentPhase->Objectives.size(), 2u);
  auto added = std::dynamic_pointer_cast<TriggerObjective>(mission->CurrentPhase->Objectives[1]);
  ASSERT_TRUE(added);
  EXPECT_EQ(added->TriggerName, "report");
  EXPECT_EQ(added->Status, ObjectiveStatus::InProgress);
  // The new objective must point back to its mission, as those compiled from the script do; the
  // log line below names both.
  EXPECT_EQ(added->mission, mission.get());
  Pump();
  // The phase has already begun, so the objective begins at once and sends one message. The
  // listener was registered after the first objective's message had gone out, which keeps that one
  // out of the count.
  EXPECT_EQ(begun->size(), 1u);
  EXPECT_TRUE(log.Contains("Added mission objective: [Drill]m.report"));
  EXPECT_EQ(player->GetMissionForObjective("m.report"), mission.get());
}

TEST_F(PlayerMissionTest, AnObjectiveAddedToAHiddenPhaseShowsTheMissionAgain) {
  // An objective with the quoted name HIDE makes the mission invisible while its phase is current.
  auto mission = RunningMission("Drill\n\t\"HIDE\" must pickup $Helmet\n");
  EXPECT_FALSE(mission->Visible);
  // This line has no quoted name, so a plain objective is enough to bring the mission back into
  // view.
  player->AddMissionObjective(mission.get(), "may trigger report");
  EXPECT_TRUE(mission->Visible);
}

TEST_F(PlayerMissionTest, ObjectiveLinesThatMakeNothingAreNamedInAWarningAndAddNothing) {
  auto mission = RunningMission("Drill\n\tmust pickup $Helmet\n");
  // The lines fail in different ways: a verb that is not known, a trigger without its name, and an
  // objective behind an if condition. All three must end in the same warning, with the line quoted
  // in full.
  const char* lines[] = {"must swim 3 laps", "must trigger", "if < hastag:never > must trigger x"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    // The log is emptied for each line, so a success message or warning from another line cannot
    // affect the checks.
    log.Clear();
    player->AddMissionObjective(mission.get(), line);
    EXPECT_EQ(mission->CurrentPhase->Objectives.size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning, std::string("[Drill] from the line: ") + line), 1);
    EXPECT_FALSE(log.Contains("Added mission objective"));
  }
}

TEST_F(PlayerMissionTest, AnObjectiveLineWithoutAMissionOrPhaseIsAnError) {
  player->AddMissionObjective(nullptr, "must trigger x");
  EXPECT_EQ(log.Count(LogLevel::Error, "Add mission objective for null mission"), 1);

  // The mission is never given to the player, and it has not begun, so CurrentPhase is empty. The
  // call must refuse it with an error and not create a phase to hold the line.
  Mission unbegun("Muster");  // no phase yet
  player->AddMissionObjective(&unbegun, "must trigger x");
  EXPECT_EQ(log.Count(LogLevel::Error, "Mission [Muster] has no current phase"), 1);
  EXPECT_TRUE(unbegun.Phases().empty());
}

TEST_F(PlayerMissionTest, AnObjectiveIsFoundInTheNewestMissionHoldingIt) {
  auto older = RunningMission("Older\n\t\"m.shared\" must pickup $Helmet\n");
  // The blank line in the script starts a second phase, so m.shared lies in a phase that has not
  // begun. It must still be found there, ahead of the older mission, whose current phase holds the
  // same name.
  auto newer = RunningMission(
      "Newer\n\t\"m.first\" must pickup $Helmet\n\n\t\"m.shared\" may "
      "trigger report\n");
  EXPECT_EQ(player->GetMissionForObjective("m.shared"), newer.get()) << "later phases count too";
  EXPECT_EQ(player->GetMissionForObjective("m.first"), newer.get());
  // Objective names match by exact case, as mission names do.
  EXPECT_EQ(player->GetMissionForObjective("M.SHARED"), nullptr);
  EXPECT_EQ(player->GetMissionForObjective("m.none"), nullptr);
  // Once the newer mission is gone, the same name leads to the older one, so the result must not
  // be remembered between calls.
  player->RemoveMission("Newer");
  EXPECT_EQ(player->GetMissionForObjective("m.shared"), older.get());
}

TEST_F(PlayerMissionTest, TheLearnerIsInAMissionWhileTheNewestOnesPhaseHasWorkUnderWay) {
  EXPECT_FALSE(player->IsInMission());
  auto mission = RunningMission("Drill\n\tmust trigger report\n");
  EXPECT_TRUE(player->IsInMission());
  // No update runs between the success and the next check, so IsInMission has to read the
  // objective's present status rather than one noted in the last frame.
  mission->CurrentPhase->Objectives[0]->Succeed();
  EXPECT_FALSE(player->IsInMission());
}

}  // namespace
}  // namespace Core
