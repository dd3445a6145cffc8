/*
 * Drives a crew member through walks, turns, glances and dialogs in a small scene and checks what
 * reaches its animator, agent, bones and transform. The fixture bakes the floor with its wall,
 * builds the bosun and steps one frame before each test body. A test then gives the assistant an
 * order, steps frames of fixed length, and reads the outcome from the assistant's public state.
 * Dialog messages travel over the carrier's bus and are delivered at once by the sending helper.
 * The scene-file test builds rigs of its own, and the angle test needs no scene at all.
 */
#include "game/scenarios/fuse_npc_assistant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/data_carrier.h"
#include "app/message.h"
#include "app/message_bus.h"
#include "characters/character.h"
#include "characters/fuse_character_setup.h"
#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/smoothing.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/nav_floor.h"
#include "tests/support/walking_body.h"

namespace {

using Core::MessageSystem::Message;
using Core::MessageSystem::ObjectArray;

// A fixed step turns frame counts into times: 60 frames are 2 s and 120 frames are 4 s.
constexpr float kStep = 1.0f / 30.0f;

// A 20 x 20 floor with a wall across the straight way from the origin to x = 4, and the bosun at
// the origin facing +z: animator with its walk's motion, head and eye bones, agent, character and
// the assistant.
class FuseNpcAssistantTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The fixed seed makes the random glances repeat from run to run.
    engine::Random::InitState(5);
    engine::SceneObject::Create("Carrier")->AddComponent<Core::DataCarrier>();
    testsupport::AddWalkableFloor("Floor", 20);
    // The box is 6 m long in z and centred on z = 0, so it blocks the x axis up to 3 m on either
    // side. The flag has to be cleared before the bake below, which reads it.
    testsupport::AddNavBox("Wall", {2, 0.5f, 0}, {1, 1, 6})
        ->GetComponent<engine::NavMeshSource>()
        ->walkable = false;
    // A fatal failure ends SetUp here, and GoogleTest then skips the test body, so no test runs on
    // the pointers that are still null.
    ASSERT_TRUE(testsupport::BakeNavMesh());
    bosun = MakeCrewMember("Bosun");
    assistant = bosun->GetComponent<FuseNpcAssistant>();
    animator = bosun->GetComponent<engine::Animator>();
    agent = bosun->GetComponent<engine::NavMeshAgent>();
    // One frame lets the new components start; the first test reads the helper objects directly
    // after it.
    Frames(1, kStep);
  }
  // Also builds the second crew member of some tests. Callers step at least one frame before they
  // read what the new assistant has set up.
  static engine::SceneObject* MakeCrewMember(const std::string& name) {
    engine::SceneObject* body = testsupport::MakeWalkingBody(name);
    body->AddComponent<Core::Character>();
    body->AddComponent<FuseNpcAssistant>();
    return body;
  }
  // Yaw is in degrees about the y axis: 0 faces +z, 90 faces +x and -90 faces -x. The scene owns
  // the object, so the reference holds as long as the object exists.
  engine::Transform& Spot(const std::string& name, engine::Vector3 at, float yaw) {
    engine::Transform& t = engine::SceneObject::Create(name)->GetTransform();
    t.SetPosition(at);
    t.SetEulerAngles({0, yaw, 0});
    return t;
  }
  float Yaw() const { return bosun->GetTransform().eulerAngles().y; }
  engine::Vector3 Position() const { return bosun->GetTransform().position(); }
  // How far the bosun stands from the origin along the floor (the mesh lies a little above it).
  float AwayFromTheOrigin() const { return glm::length(engine::Vector3(Position().x, 0, Position().z)); }
  // The Update after the send delivers the message before this returns, so a test can check the
  // effect on its next line without stepping a frame.
  static void Send(Message::Type type, ObjectArray payload) {
    Core::DataCarrier::Instance().MessageBus().SendMessage(type, std::move(payload));
    Core::DataCarrier::Instance().MessageBus().Update();
  }
  // The exact return type matters where the result goes into a payload: std::any remembers the
  // stored type, and only a cast to that same pointer type gets it back.
  Core::Character* CharacterOf(engine::SceneObject* object) {
    return object->GetComponent<Core::Character>();
  }

  // None of these are owned here. Once a test destroys the bosun, all four dangle.
  engine::SceneObject* bosun = nullptr;
  FuseNpcAssistant* assistant = nullptr;
  engine::Animator* animator = nullptr;
  engine::NavMeshAgent* agent = nullptr;
};

// Each helper's name ends in the name of its crew member, which keeps the helpers of several
// members apart under the one parent.
TEST_F(FuseNpcAssistantTest, StartsWithItsHelpersUnderTheSharedParentAndTheNormalSet) {
  engine::SceneObject* shared = engine::Scenes::Find("FuseAssistantTransforms");
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(assistant->DesiredPosObject()->Name(), "desiredPosBosun");
  EXPECT_EQ(assistant->DesiredDirObject()->Name(), "desiredDirBosun");
  EXPECT_EQ(assistant->CurrentDirObject()->Name(), "currentDirBosun");
  // A second member has to hang its helpers under the parent that already exists, not under
  // another object of the same name.
  engine::SceneObject* cook = MakeCrewMember("Cook");
  Frames(1, kStep);
  for (engine::SceneObject* helper :
       {assistant->DesiredPosObject(), assistant->DesiredDirObject(), assistant->CurrentDirObject(),
        cook->GetComponent<FuseNpcAssistant>()->CurrentDirObject()})
    EXPECT_EQ(helper->Parent(), shared);
  // This eye height comes back in the look targets of the walking test.
  EXPECT_NEAR(assistant->upToEye.y, 1.75f, 1e-4f);
  EXPECT_FLOAT_EQ(assistant->look.active.turnWeight, assistant->turnWeight_n);
  EXPECT_FALSE(assistant->inDialog);
}

TEST_F(FuseNpcAssistantTest, WalksAroundTheWallByRootMotionToItsMarkAndLinesUpWithIt) {
  engine::Transform& mark = Spot("Mark", {4, 0, 0}, -90);  // facing -x
  assistant->WalkToAndAlignWithTrans(&mark);
  EXPECT_FALSE(assistant->lookAtSpecificTrans);
  EXPECT_EQ(assistant->AlignmentTrans(), &mark);
  // The point to turn to lies 10 m along the mark's forward: (4, 0, 0) + 10 * (-1, 0, 0) = (-6, 0,
  // 0).
  EXPECT_NEAR(glm::distance(assistant->positionToTurnTo, engine::Vector3(-6, 0, 0)), 0.0f, 1e-4f);

  float topSpeed = 0;
  float widest = 0;
  bool lookedBeyondTheLastCorner = false;
  bool velocityFromTheWalk = true;
  // The lambda runs once per frame and only collects; the checks follow after the walk, so a
  // deviation is reported once and not on every frame.
  ASSERT_TRUE(RunFrames(
      [&] {
        topSpeed = std::max(topSpeed, animator->GetFloat("Speed"));
        // A straight walk would keep z at 0. With the wall reaching 3 m to each side, more than
        // 2.5 m shows that the body went around it.
        widest = std::max(widest, std::abs(Position().z));
        // While walking, the agent moves at what the walk's motion of the frame gave it.
        if (assistant->updateVelocity &&
            glm::distance(agent->velocity(), animator->deltaPosition() / kStep) > 1e-4f)
          velocityFromTheWalk = false;
        const std::vector<engine::Vector3> corners = agent->pathCorners();
        // Three corners or more mean that a bend still lies ahead. The head then looks 2 m past
        // the last corner, on the line from the body to it and at eye height: with the body at the
        // origin and the corner at (4, 0, 0), that is (6, 1.75, 0). One matching frame is enough.
        if (!assistant->IsAtDestination() && corners.size() >= 3) {
          const engine::Vector3 along = glm::normalize(corners.back() - Position());
          const engine::Vector3 expected =
              corners.back() + 2.0f * along + engine::Vector3(0, 1.75f, 0);
          if (glm::distance(assistant->look.desiredHeadLookAtPosition, expected) < 0.05f)
            lookedBeyondTheLastCorner = true;
        }
        return assistant->IsAtDestination() && !agent->pathPending();
      },
      20, kStep));
  EXPECT_GT(topSpeed, 0.5f);
  EXPECT_GT(widest, 2.5f) << "the straight way is walled off";
  EXPECT_TRUE(velocityFromTheWalk);
  EXPECT_TRUE(lookedBeyondTheLastCorner);
  EXPECT_TRUE(assistant->updateVelocity) << "kept while walking";

  // On the mark: "Speed" dies away, the body turns to face the mark's forward, and the head looks
  // 2 m ahead of the mark at eye height.
  Frames(120, kStep);
  // On the frame of arrival the flag was still set, so it falls only in the frames after it.
  EXPECT_FALSE(assistant->updateVelocity);
  EXPECT_LT(animator->GetFloat("Speed"), 0.01f);
  // The bound is wider than the quarter metre that counts as arrival, because the body need not
  // come to rest exactly on the mark.
  EXPECT_LT(glm::distance(Position(), engine::Vector3(4, 0, 0)), 0.35f);
  // DeltaAngle compares on the circle, so a yaw read back as 270 also matches -90.
  EXPECT_NEAR(engine::DeltaAngle(Yaw(), -90.0f), 0.0f, 2.0f);
  // From the mark this is (4, 0, 0) + 2 * (-1, 0, 0), raised to 1.75.
  EXPECT_NEAR(glm::distance(assistant->look.desiredHeadLookAtPosition, engine::Vector3(2, 1.75f, 0)),
              0.0f, 0.01f);
}

// The limit itself is outside: 0.24 m counts as arrived, 0.25 m does not.
TEST_F(FuseNpcAssistantTest, ArrivesWithinAQuarterMetreOnlyOnceThePathIsPlanned) {
  // No frame has run since this order, so the path is still being planned. The body already stands
  // on the goal, and distance alone would report an arrival.
  ASSERT_TRUE(agent->SetDestination({0, 0, 0}));
  EXPECT_FALSE(assistant->IsAtDestination()) << "a path being planned is no arrival";
  Frames(1, kStep);
  struct Case {
    float offset;
    bool arrived;
  } cases[] = {{0.0f, true}, {0.24f, true}, {0.25f, false}, {1.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    // Measuring from the agent's own destination makes the offset the whole distance, wherever the
    // agent has put that point on the mesh.
    bosun->GetTransform().SetPosition(agent->destination() + engine::Vector3(c.offset, 0, 0));
    EXPECT_EQ(assistant->IsAtDestination(), c.arrived);
  }
}

// Turning and walking are separate: a stopped assistant accepts a goal and faces along the path,
// while its position stays.
TEST_F(FuseNpcAssistantTest, WithoutWalkingItStandsButStillTurnsAlongItsPath) {
  assistant->StopWalking();
  assistant->WalkToPosition({-6, 0, 0}, false);  // to the left
  Frames(3, kStep);
  // The bosun faces +z and the goal lies towards -x, a turn of -90 degrees. Three frames have to
  // bring "Angle" past half of that.
  EXPECT_LT(animator->GetFloat("Angle"), -45.0f);
  Frames(90, kStep);
  EXPECT_LT(animator->GetFloat("Speed"), 0.01f);
  EXPECT_FALSE(assistant->IsAtDestination());
  EXPECT_LT(AwayFromTheOrigin(), 0.05f) << "held on the spot";
  EXPECT_NEAR(engine::DeltaAngle(Yaw(), -90.0f), 0.0f, 5.0f);
  // No new goal is given here; the one from before the pause has to be still in force.
  assistant->ResumeWalking();
  EXPECT_TRUE(RunFrames([&] { return assistant->IsAtDestination(); }, 20, kStep));
}

// The height of the point is dropped, so (0, 4, -5) becomes (0, 0, -5) and gives a yaw of 180. The
// yaw follows from x and z alone: (-3, 3) gives -45.
TEST_F(FuseNpcAssistantTest, TurnsOnTheSpotToAPointOfAnyHeight) {
  struct Case {
    engine::Vector3 point;
    float yaw;
  } cases[] = {{{5, 0, 0}, 90}, {{0, 4, -5}, 180}, {{-3, -2, 3}, -45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::ToText(c.point));
    // Cleared in each round, so that every case has to write its own log entry.
    log.Clear();
    assistant->TurnToPosition(c.point);
    EXPECT_TRUE(log.Contains("SettingDestination on Bosun"));
    EXPECT_EQ(assistant->positionToTurnTo, engine::Vector3(c.point.x, 0, c.point.z));
    // The cases follow one another without a reset, so the turns are 90, 90 and then 135 degrees,
    // each with 5 s to finish.
    Frames(150, kStep);
    EXPECT_NEAR(std::abs(engine::DeltaAngle(Yaw(), c.yaw)), 0.0f, 2.0f);
    EXPECT_LT(AwayFromTheOrigin(), 0.05f);
  }
}

TEST_F(FuseNpcAssistantTest, TheHeadFollowsATargetThroughTheLookAtAndTheEyesAimAtIt) {
  engine::Transform& learner = Spot("Learner", {1, 1.7f, 4}, 180);
  assistant->LookAtTrans(&learner, true);
  EXPECT_TRUE(assistant->useEyeLogic);
  engine::Animator::LookAtState seen{};
  // The look-at is read inside the IK pass, and `seen` keeps the state of the last pass. The
  // listener refers to a local variable, so it has to be removed before that goes out of scope.
  const int id = animator->AddIKPassListener([&](int) { seen = animator->LookAt(); });
  Frames(120, kStep);
  animator->RemoveIKPassListener(id);
  // The desired point is the target's position exactly, while the current point glides after it
  // and is checked with a tolerance.
  EXPECT_EQ(assistant->look.desiredHeadLookAtPosition, learner.position());
  EXPECT_NEAR(glm::distance(assistant->look.currentHeadLookAtPosition, learner.position()), 0.0f, 0.05f);
  EXPECT_NEAR(seen.weight, assistant->turnWeight_n, 0.01f);
  EXPECT_FLOAT_EQ(seen.bodyWeight, 0.0f);
  EXPECT_FLOAT_EQ(seen.headWeight, 0.8f);
  // The look-at itself gives the eyes no share; they are aimed through their bones, as the loop
  // below checks.
  EXPECT_FLOAT_EQ(seen.eyesWeight, 0.0f);
  EXPECT_EQ(seen.position, assistant->look.currentHeadLookAtPosition);
  for (auto bone : {engine::HumanBodyBones::LeftEye, engine::HumanBodyBones::RightEye}) {
    engine::Transform& eye = *animator->GetBoneTransform(bone);
    // A dot product above 0.999 leaves less than 2.6 degrees between the eye's forward and the
    // target.
    EXPECT_GT(glm::dot(eye.forward(), glm::normalize(learner.position() - eye.position())), 0.999f);
  }
  // Without eye logic the eye bones are left to the animation.
  assistant->StopLookAtPos(true);
  EXPECT_FALSE(assistant->lookAtSpecificTrans);
  EXPECT_EQ(assistant->AlignmentTrans(), nullptr);
  engine::Transform& eye = *animator->GetBoneTransform(engine::HumanBodyBones::LeftEye);
  // The identity, with w first, is set by hand, so any further aiming by the eye logic would turn
  // the bone away from it within the next frames.
  eye.SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
  Frames(3, kStep);
  EXPECT_EQ(eye.localRotation(), engine::Quaternion(1, 0, 0, 0));
}

TEST_F(FuseNpcAssistantTest, RandomGlancesComeEveryFiveOrSixSecondsAtATargetAndTwoToNineAhead) {
  // The normal set has glances switched off, so they are switched on directly in the parameters in
  // force. A dialog message would overwrite these.
  assistant->look.active.randomLook = true;
  assistant->look.active.leftRight = assistant->leftRight_d = 1.0f;
  assistant->look.active.upDown = 1.0f;
  engine::Transform& learner = Spot("Learner", {0, 1.7f, 4}, 180);
  struct Case {
    bool atTarget;
    // The upper bounds allow two extra frames, because an elapsed timer shows only on a frame: 6 s
    // becomes about 6.07 s.
    float shortest, longest;
  } cases[] = {{true, 5.0f, 6.0f + 2 * kStep}, {false, 2.0f, 9.0f + 2 * kStep}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.atTarget);
    if (c.atTarget) {
      assistant->LookAtTrans(&learner, false);
    } else {
      assistant->StopLookAtPos(true);
    }
    engine::Vector3 last = assistant->look.tweekLookVector;
    std::vector<float> changes;
    // These 1800 frames are 60 s, in which even gaps of 9 s fit six times.
    for (int frame = 0; frame < 60 * 30; ++frame) {
      Frames(1, kStep);
      // Only a changed vector counts as a glance, and the time is noted on the frame where it
      // first shows.
      if (assistant->look.tweekLookVector != last) changes.push_back(engine::Time::time());
      last = assistant->look.tweekLookVector;
    }
    ASSERT_GT(changes.size(), 4u);
    // The gap between the first two changes is left out, so that nothing carried over from the
    // setup or the previous case is measured.
    for (std::size_t i = 2; i < changes.size(); ++i) {
      const float gap = changes[i] - changes[i - 1];
      EXPECT_GE(gap, c.shortest - 1e-3f);
      EXPECT_LE(gap, c.longest);
    }
  }
  // The horizontal glance at a target goes along the character's right.
  assistant->LookAtTrans(&learner, false);
  // Facing +x, the character's right is -z. A sideways glance therefore has no x part, whereas one
  // along the world's x axis would show here.
  bosun->GetTransform().SetEulerAngles({0, 90, 0});
  // A timer below zero makes the next glance due on the coming frame.
  assistant->look.tweekLookTimer = -1;
  assistant->look.active.upDown = 0;
  Frames(1, kStep);
  EXPECT_NEAR(assistant->look.tweekLookVector.x, 0.0f, 1e-5f);
}

TEST_F(FuseNpcAssistantTest, OnlyADialogWithThisCharacterTakesTheDialogSet) {
  // The dialog values have to be in place before the start message, which copies them into the
  // active parameters.
  assistant->turnWeight_d = 1.0f;
  assistant->turnTime_d = 0.2f;
  assistant->randomLook_d = true;
  engine::SceneObject* cook = MakeCrewMember("Cook");
  Frames(60, kStep);
  const float before = assistant->look.currentTurnWeight;
  // An any holding a typed null pointer is not empty, so it is a different case from std::any().
  const std::any nobody = static_cast<Core::Character*>(nullptr);
  // The character is expected in second place. The payloads are too short, hold nothing there,
  // name another crew member, hold a null character, or hold a string in place of a character;
  // each has to leave the normal set in force.
  const std::vector<ObjectArray> notOurs = {
      {},
      {std::any()},
      {std::any(), std::any(CharacterOf(cook))},
      {std::any(), nobody},
      {std::any(), std::any(std::string("Bosun"))},
  };
  for (const ObjectArray& payload : notOurs) {
    Send(Message::Type::DIALOG_START, payload);
    EXPECT_FALSE(assistant->inDialog);
    EXPECT_FLOAT_EQ(assistant->look.active.turnWeight, assistant->turnWeight_n);
  }
  Send(Message::Type::DIALOG_START, {std::any(), std::any(CharacterOf(bosun))});
  EXPECT_TRUE(assistant->inDialog);
  EXPECT_FLOAT_EQ(assistant->look.active.turnWeight, 1.0f);
  EXPECT_FLOAT_EQ(assistant->look.active.turnTime, 0.2f);
  EXPECT_TRUE(assistant->look.active.randomLook);
  EXPECT_FLOAT_EQ(assistant->look.currentTurnWeight, before) << "the weight glides, it does not jump";
  // 2 s are ten times the dialog's turn time of 0.2 s, enough for the weight to settle.
  Frames(60, kStep);
  EXPECT_NEAR(assistant->look.currentTurnWeight, 1.0f, 0.01f);

  // The end of somebody else's conversation restores the normal set all the same.
  Send(Message::Type::DIALOG_END, {std::any(std::string("CookTalk")), std::any(), std::any()});
  EXPECT_FALSE(assistant->inDialog);
  EXPECT_FLOAT_EQ(assistant->look.active.turnWeight, assistant->turnWeight_n);
  EXPECT_FLOAT_EQ(assistant->look.active.turnTime, assistant->turnTime_n);
  EXPECT_FALSE(assistant->look.active.randomLook);
}

TEST_F(FuseNpcAssistantTest, ADestroyedAssistantLeavesTheBus) {
  Core::MessageSystem::MessageBus& bus = Core::DataCarrier::Instance().MessageBus();
  // The counts are compared with their earlier values, since other objects may listen for the same
  // messages.
  const std::size_t starts = bus.Listeners().ListenerCount(Message::Type::DIALOG_START);
  const std::size_t ends = bus.Listeners().ListenerCount(Message::Type::DIALOG_END);
  engine::DestroyImmediate(bosun);
  bus.Update();
  EXPECT_EQ(bus.Listeners().ListenerCount(Message::Type::DIALOG_START), starts - 1);
  EXPECT_EQ(bus.Listeners().ListenerCount(Message::Type::DIALOG_END), ends - 1);
  // Nothing is asserted after these sends; they only have to pass without a call into the
  // destroyed assistant.
  Send(Message::Type::DIALOG_START, {std::any(), std::any()});
  Send(Message::Type::DIALOG_END, {std::any(), std::any(), std::any()});
}

// Both rigs take the two look sets from a scene under the same twelve names.
TEST_F(FuseNpcAssistantTest, BothRigsReadTheTwoLookSetsFromTheScene) {
  // All the numbers differ and the two flags are opposite, so a value that lands in the wrong
  // field or the wrong set shows up.
  const nlohmann::json sets = {
      {"turnTime_n", 0.1},    {"maxVelocity_n", 100}, {"turnWeight_n", 0.2},
      {"randomLook_n", true}, {"upDown_n", 0.3},      {"leftRight_n", 0.4},
      {"turnTime_d", 0.6},    {"maxVelocity_d", 200}, {"turnWeight_d", 0.7},
      {"randomLook_d", false}, {"upDown_d", 0.8},     {"leftRight_d", 0.9}};
  for (const char* type : {"FuseNpcAssistant", "Core.FuseCharacterSetup"}) {
    SCOPED_TRACE(type);
    engine::Scene& scene = engine::Scenes::CreateScene(std::string("Deck of ") + type);
    ASSERT_TRUE(engine::SceneFile::Build(
        scene,
        {{"objects",
          {{{"name", "Purser"},
            {"components",
             {{{"type", "Engine.Animator"}}, {{"type", type}, {"fields", sets}}}}}}}},
        "deck.json"));
    const engine::SceneObject* purser = engine::Scenes::Find("Purser");
    ASSERT_NE(purser, nullptr);
    // Only one of the two rigs is on the object. Both convert to the same base, so the checks
    // below serve either.
    const Core::HeadLookSets* read = purser->GetComponent<FuseNpcAssistant>();
    if (!read) read = purser->GetComponent<Core::FuseCharacterSetup>();
    ASSERT_NE(read, nullptr);
    const Core::HeadLook::Parameters normal = read->NormalSet();
    const Core::HeadLook::Parameters dialog = read->DialogSet();
    EXPECT_FLOAT_EQ(normal.turnTime, 0.1f);
    EXPECT_FLOAT_EQ(normal.maxVelocity, 100.0f);
    EXPECT_FLOAT_EQ(normal.turnWeight, 0.2f);
    EXPECT_TRUE(normal.randomLook);
    EXPECT_FLOAT_EQ(normal.upDown, 0.3f);
    EXPECT_FLOAT_EQ(normal.leftRight, 0.4f);
    EXPECT_FLOAT_EQ(dialog.turnTime, 0.6f);
    EXPECT_FLOAT_EQ(dialog.maxVelocity, 200.0f);
    EXPECT_FLOAT_EQ(dialog.turnWeight, 0.7f);
    EXPECT_FALSE(dialog.randomLook);
    EXPECT_FLOAT_EQ(dialog.upDown, 0.8f);
    EXPECT_FLOAT_EQ(dialog.leftRight, 0.9f);
    // The next round looks up the same name and must not find this round's object.
    engine::DestroyImmediate(engine::Scenes::Find("Purser"));
  }
}

TEST_F(FuseNpcAssistantTest, RootMotionLeavesTheAgentAloneWhilePausedOrWithoutAnEnabledAgent) {
  // The goal lies to the side, so root motion would be changing both velocity and rotation if it
  // were not held back.
  assistant->WalkToPosition({-6, 0, 0}, false);
  Frames(10, kStep);
  struct Case {
    const char* name;
    bool paused;
  } cases[] = {{"paused", true}, {"agent off", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::Quaternion facing = bosun->GetTransform().rotation();
    const engine::Vector3 sentinel(9, 0, 9);
    if (c.paused) {
      engine::Time::SetTimeScale(0);
    } else {
      agent->SetEnabled(false);  // which also drops its velocity
    }
    // Set only after the agent is switched off, since switching it off would wipe the value. A
    // velocity that survives the frame shows that nothing wrote to it.
    agent->SetVelocity(sentinel);
    Frames(1, kStep);
    EXPECT_EQ(agent->velocity(), sentinel);
    EXPECT_EQ(bosun->GetTransform().rotation(), facing);
    // Both are restored in each round; the time scale is global, and the second case has to run
    // unpaused.
    engine::Time::SetTimeScale(1);
    agent->SetEnabled(true);
  }
}

// About +y the sign agrees with yaw: from +z to +x is 90, and from +x to +z is -90.
TEST(FuseNpcAssistantAngles, VectorAngleDiffIsSignedAboutTheAxis) {
  struct Case {
    engine::Vector3 a, b;
    float degrees;
  } cases[] = {{{1, 0, 0}, {0, 0, 1}, -90}, {{0, 0, 1}, {1, 0, 0}, 90}, {{0, 0, 1}, {0, 0, 1}, 0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(FuseNpcAssistant::VectorAngleDiff(c.a, c.b, {0, 1, 0}), c.degrees, 1e-3f);
  }
}

}  // namespace
