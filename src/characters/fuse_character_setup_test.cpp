/*
 * Exercises FuseCharacterSetup in three settings: a bare scene object for the look-target
 * bookkeeping, a probe transform for the angle arithmetic, and a walking body on a baked
 * navigation mesh. The mesh tests give the rig an order, advance frames, and read the outcome from
 * the rig, the animator's parameters or the transforms. Dialog presets are reached through the
 * message bus, not by calls on the rig. Walking, turning and the head glide spread over many
 * frames, so checks directly after an order look at stored targets and checks after a run of
 * frames look at the settled state.
 */
#include "characters/fuse_character_setup.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/data_carrier.h"
#include "app/message.h"
#include "app/message_bus.h"
#include "characters/character.h"
#include "dialogs/models/dialog.h"
#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/smoothing.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/nav_floor.h"
#include "tests/support/walking_body.h"

namespace Core {
namespace {

class FuseCharacterSetupTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::SceneObject* cook = engine::SceneObject::Create("Cook");
    // The rig goes on before the character, so the link between the two has to work in both
    // directions although the character does not exist yet at this point.
    rig = cook->AddComponent<FuseCharacterSetup>();
    character = cook->AddComponent<Character>();
    target = engine::SceneObject::Create("Stove");
  }
  FuseCharacterSetup* rig = nullptr;
  Character* character = nullptr;
  engine::SceneObject* target = nullptr;
};

TEST_F(FuseCharacterSetupTest, IsTheCharactersRigAndTurnsItsHeadToTheTarget) {
  EXPECT_EQ(character->Setup(), rig);
  EXPECT_EQ(rig->GetCharacter(), character);
  // The second pass repeats the order with the flag reversed, so a rig that kept the eye setting
  // of the first order would fail here.
  for (bool eyes : {true, false}) {
    SCOPED_TRACE(eyes);
    rig->LookAtTrans(&target->GetTransform(), eyes);
    EXPECT_TRUE(rig->LookAtSpecificTrans());
    EXPECT_EQ(rig->UseEyeLogic(), eyes);
    EXPECT_EQ(rig->LookTarget(), &target->GetTransform());
  }
  // The head look is the rig's own; the body's look order is untouched.
  EXPECT_EQ(rig->CurrentLookAtTransform(), nullptr);
}

TEST_F(FuseCharacterSetupTest, ATargetThatIsDestroyedIsNoLongerLookedAt) {
  rig->LookAtTrans(&target->GetTransform(), true);
  // The object is gone when this call returns, so the rig's reference has to read as null without
  // a frame in between. The fixture's own `target` pointer dangles from here on and must not be
  // used again.
  engine::DestroyImmediate(target);
  EXPECT_EQ(rig->LookTarget(), nullptr);
  rig->LookAtTrans(nullptr, true);
  EXPECT_EQ(rig->LookTarget(), nullptr);
}

TEST(FuseCharacterSetupAngles, AngleToPositionIsSignedAboutUpAndIgnoresHeight) {
  engine::Transform& t = engine::SceneObject::Create("Probe")->GetTransform();
  struct Case {
    engine::Vector3 pos;
    // The probe faces +z and positive angles lie towards +x: (1, 0, -1) is right and behind,
    // atan2(1, -1) = 135 degrees, while (-5, 3, 0) stays at -90 because its height of 3 is
    // dropped.
    float degrees;
  } cases[] = {{{0, 0, 5}, 0},    {{5, 0, 5}, 45}, {{-5, 0, 5}, -45}, {{5, 0, 0}, 90},
               {{-5, 3, 0}, -90}, {{0, -2, 5}, 0}, {{1, 0, -1}, 135}};
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::ToText(c.pos));
    EXPECT_NEAR(FuseCharacterSetup::AngleToPosition(t, c.pos), c.degrees, 1e-3f);
  }
  // Directly behind, 180 and -180 are the same direction, so only the size of the angle is fixed.
  EXPECT_NEAR(std::abs(FuseCharacterSetup::AngleToPosition(t, {0, 0, -5})), 180.0f, 1e-3f);
  t.SetEulerAngles({0, 90, 0});  // now facing +x
  // The same point is now to the right: its world direction is 180 degrees, less the probe's yaw
  // of 90.
  EXPECT_NEAR(FuseCharacterSetup::AngleToPosition(t, {0, 0, -5}), 90.0f, 1e-3f);
  // This test runs without the engine fixture, so it removes its probe itself.
  engine::DestroyImmediate(&t.Owner());
}

// A 20 x 20 floor baked into a navigation mesh and the captain on it: animator with its walk's
// motion on, head and eye bones, agent, the scenario rig and the character.
class FuseRigOnMeshTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A fixed seed makes every run draw the same random numbers.
    engine::Random::InitState(11);
    engine::SceneObject::Create("Carrier")->AddComponent<DataCarrier>();
    testsupport::AddWalkableFloor("Floor", 20);
    // A failed bake leaves SetUp here with the pointers still null; googletest then skips the test
    // body, so they are not dereferenced.
    ASSERT_TRUE(testsupport::BakeNavMesh());
    captain = MakeCaptain("Captain");
    rig = captain->GetComponent<FuseCharacterSetup>();
    animator = captain->GetComponent<engine::Animator>();
    agent = captain->GetComponent<engine::NavMeshAgent>();
  }
  // The walking body brings the animator and agent that SetUp fetches. The name is more than a
  // label: the rig's helper objects carry it as a suffix, and dialogs are matched against it.
  static engine::SceneObject* MakeCaptain(const std::string& name) {
    engine::SceneObject* body = testsupport::MakeWalkingBody(name);
    body->AddComponent<FuseCharacterSetup>();
    body->AddComponent<Character>();
    return body;
  }
  float Yaw() const { return captain->GetTransform().eulerAngles().y; }
  // Names other than "Head" and "LeftEye" select the right eye. The bone is dereferenced
  // unchecked, so the body must have it.
  engine::Transform& Bone(const char* name) {
    return *animator->GetBoneTransform(name == std::string("Head") ? engine::HumanBodyBones::Head
                                       : name == std::string("LeftEye")
                                           ? engine::HumanBodyBones::LeftEye
                                           : engine::HumanBodyBones::RightEye);
  }
  // Samples the look-at state from inside the IK pass through a listener that lives for one frame.
  // The listener writes to a local by reference, so it has to be removed before the function
  // returns.
  engine::Animator::LookAtState PassLookAt() {
    engine::Animator::LookAtState seen{};
    const int id = animator->AddIKPassListener([&](int) { seen = animator->LookAt(); });
    Frames(1);
    animator->RemoveIKPassListener(id);
    return seen;
  }
  static void SendDialog(MessageSystem::Message::Type type, const std::vector<std::string>& npcs) {
    auto dialog = std::make_shared<Dialogs::Models::Dialog>();
    for (const std::string& npc : npcs) dialog->NPCs.push_back({npc});
    // The null keeps the type Character* inside std::any, because any_cast matches the exact
    // stored type and a bare nullptr would be held as nullptr_t. The bus update that follows lets
    // callers check the effect straight away.
    DataCarrier::Instance().MessageBus().SendMessage(
        type,
        MessageSystem::ObjectArray{std::any(dialog), std::any(static_cast<Character*>(nullptr))});
    DataCarrier::Instance().MessageBus().Update();
  }
  engine::SceneObject* captain = nullptr;
  FuseCharacterSetup* rig = nullptr;
  engine::Animator* animator = nullptr;
  engine::NavMeshAgent* agent = nullptr;
};

TEST_F(FuseRigOnMeshTest, WakesWithItsHelperObjectsSharedUnderOneParentAndTheEyeHeight) {
  engine::SceneObject* shared = engine::Scenes::Find("FuseAssistantTransforms");
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(rig->DesiredPosObject()->Name(), "DesiredPos_Captain");
  EXPECT_EQ(rig->DesiredDirObject()->Name(), "DesiredDir_Captain");
  EXPECT_EQ(rig->CurrentDirObject()->Name(), "CurrentDir_Captain");
  for (engine::SceneObject* helper :
       {rig->DesiredPosObject(), rig->DesiredDirObject(), rig->CurrentDirObject()})
    EXPECT_EQ(helper->Parent(), shared);
  // A second rig has to join the existing parent object.
  engine::SceneObject* mate = MakeCaptain("Mate");
  EXPECT_EQ(mate->GetComponent<FuseCharacterSetup>()->DesiredPosObject()->Parent(), shared);
  EXPECT_NEAR(rig->UpToEye().y, 1.75f, 1e-4f);
  // Before the first frame the look point is 10 m ahead at floor height and the weight is 0 with
  // the normal preset as its goal, so the head glides in instead of snapping.
  EXPECT_EQ(rig->CurrentHeadLookAtPosition(), engine::Vector3(0, 0, 10));
  EXPECT_FLOAT_EQ(rig->CurrentTurnWeight(), 0.0f);
  EXPECT_FLOAT_EQ(rig->NewTurnWeight(), rig->turnWeight_n);
}

TEST_F(FuseRigOnMeshTest, WalksByRootMotionToASpotAndTurnsToItsFacingOnArrival) {
  rig->MoveToNavigationTargetAndAlign(engine::Vector3(4, 0, 6), engine::Vector3(-1, 0, 0));
  // The turn point lies 10 m from the destination along the requested facing: (4, 0, 6) + 10 *
  // (-1, 0, 0) = (-6, 0, 6).
  EXPECT_EQ(rig->PositionToTurnTo(), engine::Vector3(-6, 0, 6));
  float topSpeed = 0;
  // The condition is evaluated as the frames advance, so it can also record the peak of "Speed",
  // which a reading taken after arrival would miss.
  ASSERT_TRUE(RunFrames(
      [&] {
        topSpeed = std::max(topSpeed, animator->GetFloat("Speed"));
        return rig->IsAtDestination();
      },
      15, 1.0f / 30.0f));
  EXPECT_GT(topSpeed, 0.5f);  // "Speed" drove the walk
  // On the spot: "Speed" dies away and the body turns to face -x.
  Frames(120, 1.0f / 30.0f);
  EXPECT_FALSE(rig->UpdateVelocity());
  EXPECT_LT(animator->GetFloat("Speed"), 0.01f);
  EXPECT_NEAR(glm::distance(captain->GetTransform().position(), engine::Vector3(4, 0, 6)), 0.0f,
              0.4f);
  // DeltaAngle is needed because -90 and 270 are the same yaw.
  EXPECT_NEAR(engine::DeltaAngle(Yaw(), -90.0f), 0.0f, 2.0f);
  EXPECT_NEAR(animator->GetFloat("Angle"), 0.0f, 2.0f);
}

TEST_F(FuseRigOnMeshTest, StandingBeforeAnyOrderLeavesTheBodyAsItIs) {
  captain->GetTransform().SetEulerAngles({0, 30, 0});
  // The agent gets its own position as destination, past the rig: it counts as arrived although
  // the rig was never told where to turn, and the 30 degrees must survive.
  ASSERT_TRUE(agent->SetDestination(captain->GetTransform().position()));
  Frames(60, 1.0f / 30.0f);
  ASSERT_TRUE(rig->IsAtDestination());
  EXPECT_FLOAT_EQ(rig->Angle(), 0.0f);
  EXPECT_FLOAT_EQ(animator->GetFloat("Angle"), 0.0f);
  EXPECT_NEAR(Yaw(), 30.0f, 1e-3f);
}

TEST_F(FuseRigOnMeshTest, TeleportLeavesTheCharacterOnTheSpotFacingItsForward) {
  engine::SceneObject* spot = engine::SceneObject::Create("Spot");
  spot->GetTransform().SetPosition({-3, 0, 2});
  spot->GetTransform().SetEulerAngles({0, 90, 0});
  rig->Teleport(&spot->GetTransform());
  EXPECT_EQ(captain->GetTransform().position(), engine::Vector3(-3, 0, 2));
  // Again 10 m along the facing: a yaw of 90 looks along +x, so (-3, 0, 2) becomes (7, 0, 2).
  EXPECT_NEAR(glm::distance(rig->PositionToTurnTo(), engine::Vector3(7, 0, 2)), 0.0f, 1e-4f);
  Frames(90, 1.0f / 30.0f);
  EXPECT_NEAR(glm::distance(captain->GetTransform().position(), engine::Vector3(-3, 0, 2)), 0.0f,
              0.1f);
  EXPECT_NEAR(engine::DeltaAngle(Yaw(), 90.0f), 0.0f, 1.0f);
  rig->Teleport(nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Teleport without a target"), 1);
}

TEST_F(FuseRigOnMeshTest, WithoutWalkingSpeedSettlesAtZeroWhileAngleFollowsThePath) {
  rig->StopWalking();
  rig->MoveToNavigationTarget({6, 0, 0});  // to the right
  Frames(3, 1.0f / 30.0f);
  // The path leads 90 degrees to the right; after a tenth of a second the body has not yet turned
  // through half of that.
  EXPECT_GT(animator->GetFloat("Angle"), 45.0f);
  Frames(90, 1.0f / 30.0f);
  EXPECT_LT(animator->GetFloat("Speed"), 0.01f);
  EXPECT_FALSE(rig->IsAtDestination());
  EXPECT_NEAR(Yaw(), 90.0f, 5.0f);  // the body turned along the path all the same
  // No new move order is given, so the old destination must have been kept while walking was off.
  rig->ResumeWalking();
  EXPECT_TRUE(RunFrames([&] { return rig->IsAtDestination(); }, 15, 1.0f / 30.0f));
}

TEST_F(FuseRigOnMeshTest, HeadIKGlidesToThePresetWeightAndCanBeSwitchedOff) {
  engine::Animator::LookAtState seen{};
  // The weight approaches its goal smoothly, so it takes many passes before it can be compared
  // with the preset.
  for (int frame = 0; frame < 240; ++frame) seen = PassLookAt();
  EXPECT_NEAR(seen.weight, rig->turnWeight_n, 0.01f);
  EXPECT_FLOAT_EQ(seen.bodyWeight, 0.0f);
  EXPECT_FLOAT_EQ(seen.headWeight, 0.8f);
  EXPECT_FLOAT_EQ(seen.eyesWeight, 0.0f);
  EXPECT_EQ(seen.position, rig->CurrentHeadLookAtPosition());
  // Free mode standing: 2 m ahead of the eyes.
  const engine::Vector3 eye = captain->GetTransform().position() + engine::Vector3(0, 1.75f, 0);
  EXPECT_NEAR(glm::distance(rig->CurrentHeadLookAtPosition(), eye + engine::Vector3(0, 0, 2)), 0.0f,
              0.01f);
  // Switching off acts in the very next pass, with no glide back to 0.
  rig->SetEnableHeadIk(false);
  EXPECT_FLOAT_EQ(PassLookAt().weight, 0.0f);
}

TEST_F(FuseRigOnMeshTest, TheHeadSwingsToATargetAtItsDistanceAndTheEyesFollowWithinTheCone) {
  engine::SceneObject* learner = engine::SceneObject::Create("Learner");
  learner->GetTransform().SetPosition({1, 1.7f, 4});
  rig->LookAtTrans(&learner->GetTransform(), true);
  EXPECT_EQ(rig->PositionToTurnTo(), engine::Vector3(0, 0, 0));  // the body keeps its facing
  Frames(90, 1.0f / 30.0f);
  EXPECT_EQ(rig->DesiredHeadLookAtPosition(), learner->GetTransform().position());
  EXPECT_NEAR(glm::distance(rig->CurrentHeadLookAtPosition(), learner->GetTransform().position()),
              0.0f, 0.05f);
  EXPECT_NEAR(Yaw(), 0.0f, 1e-3f);
  // Within the cone (about 14 degrees aside) the left eye points at the target.
  const engine::Vector3 toTarget =
      glm::normalize(learner->GetTransform().position() - Bone("LeftEye").position());
  // A dot product above 0.999 means the two directions are less than about 2.6 degrees apart.
  EXPECT_GT(glm::dot(Bone("LeftEye").forward(), toTarget), 0.999f);

  // Far to the side the eyes go back to their rest under the head.
  learner->GetTransform().SetPosition({6, 1.7f, 1});
  Frames(60, 1.0f / 30.0f);
  EXPECT_GT(glm::dot(Bone("LeftEye").forward(), Bone("Head").forward()), 0.999f);

  // StartLookAt also turns the body's turn point to the target; StopLookAt stops the eyes.
  rig->StartLookAt(&learner->GetTransform());
  EXPECT_TRUE(rig->UseEyeLogic());
  const engine::Vector3 at = captain->GetTransform().position();
  // The direction keeps its height here: for a body at the origin, (6, 1.7, 1) has length 6.32,
  // which puts the turn point near (9.5, 2.7, 1.6).
  EXPECT_NEAR(glm::distance(rig->PositionToTurnTo(),
                            at + 10.0f * glm::normalize(engine::Vector3(6, 1.7f, 1) - at)),
              0.0f, 1e-3f);
  rig->StopLookAt();
  EXPECT_FALSE(rig->LookAtSpecificTrans());
  EXPECT_FALSE(rig->UseEyeLogic());
  // The eye is set to the identity rotation by hand; if anything still steered it, five frames
  // would change it.
  Bone("LeftEye").SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
  Frames(5);
  EXPECT_EQ(Bone("LeftEye").localRotation(), engine::Quaternion(1, 0, 0, 0));
}

TEST_F(FuseRigOnMeshTest, ATargetOnTheSpotLeavesTheTurnPointAndTheBodyAsTheyAre) {
  engine::SceneObject* here = engine::SceneObject::Create("Here");
  here->GetTransform().SetPosition(captain->GetTransform().position());
  // Body and target coincide, so the direction between them has no length and normalising it would
  // give NaN. The order has to keep the old turn point, or the NaN would reach the body's rotation
  // in the frames below.
  rig->StartLookAt(&here->GetTransform());
  EXPECT_EQ(rig->PositionToTurnTo(), engine::Vector3(0, 0, 0));
  Frames(30);
  EXPECT_FALSE(glm::any(glm::isnan(captain->GetTransform().eulerAngles())));
}

TEST_F(FuseRigOnMeshTest, AGetterTargetWinsAndAMoveOrderEndsTheTargetLook) {
  engine::SceneObject* a = engine::SceneObject::Create("A");
  a->GetTransform().SetPosition({-2, 1, 3});
  // The function is kept by the rig and supplies the target later, so the object behind the
  // captured pointer has to outlive the look.
  rig->StartLookAt([a] { return &a->GetTransform(); });
  EXPECT_TRUE(rig->LookAtSpecificTrans());
  EXPECT_EQ(rig->LookTarget(), &a->GetTransform());
  Frames(2);
  EXPECT_EQ(rig->DesiredHeadLookAtPosition(), engine::Vector3(-2, 1, 3));
  rig->MoveToNavigationTarget({3, 0, 3});
  EXPECT_FALSE(rig->LookAtSpecificTrans());
}

TEST_F(FuseRigOnMeshTest, DialogPresetOnlyForItsOwnDialogsAndEveryEndRestoresTheNormalOne) {
  // The dialog values are set explicitly so that the checks below can tell which preset is active.
  rig->turnWeight_d = 1.0f;
  rig->turnTime_d = 0.2f;
  Frames(60, 1.0f / 30.0f);
  SendDialog(MessageSystem::Message::Type::DIALOG_START, {"Cook"});
  EXPECT_FALSE(rig->InDialog());
  EXPECT_FLOAT_EQ(rig->NewTurnWeight(), rig->turnWeight_n);
  SendDialog(MessageSystem::Message::Type::DIALOG_START, {"Cook", "Captain"});
  EXPECT_TRUE(rig->InDialog());
  EXPECT_FLOAT_EQ(rig->NewTurnWeight(), 1.0f);
  EXPECT_FLOAT_EQ(rig->TurnTime(), 0.2f);
  Frames(60, 1.0f / 30.0f);
  EXPECT_NEAR(rig->CurrentTurnWeight(), 1.0f, 0.01f);  // glided there
  // The end message names neither the captain nor anyone from his dialog, and still closes it.
  SendDialog(MessageSystem::Message::Type::DIALOG_END, {"Someone"});
  EXPECT_FALSE(rig->InDialog());
  EXPECT_FLOAT_EQ(rig->CurrentTurnWeight(), rig->turnWeight_n);  // at once
  EXPECT_FLOAT_EQ(rig->TurnTime(), rig->turnTime_n);
  // A destroyed rig hears no more dialogs.
  engine::DestroyImmediate(captain);
  SendDialog(MessageSystem::Message::Type::DIALOG_START, {"Captain"});
  SendDialog(MessageSystem::Message::Type::DIALOG_END, {"Captain"});
}

TEST_F(FuseRigOnMeshTest, RootMotionToTheBodyTurnsByTheWalkNotByAngle) {
  rig->SetApplyAnimationToRoot(true);
  // With root motion applied to the body the rig stops steering the direction itself, so the turn
  // below can only come from the animation.
  EXPECT_FALSE(rig->UpdateDirection());
  animator->locomotion.turnRate = 1.0f;
  rig->MoveToNavigationTarget({6, 0, 0});
  Frames(10, 1.0f / 30.0f);
  // "Angle" ~ 90 to the right, at 1 degree a second per unit: about 30 degrees in a third second.
  EXPECT_GT(Yaw(), 15.0f);
  EXPECT_LT(Yaw(), 45.0f);
  rig->SetApplyAnimationToRoot(false);
  EXPECT_TRUE(rig->UpdateDirection());
  EXPECT_TRUE(rig->UpdateVelocity());
}

}  // namespace
}  // namespace Core
