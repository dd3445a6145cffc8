/*
 * Exercises the character rig at two levels. The first fixture uses bare objects, or small scenes
 * built from JSON, to check waking, lookups, look targets and orders given without a navigation
 * agent. The second bakes a floor into a navigation mesh and advances frames, so that walking,
 * arriving, turning and the animator's speed are seen as results of the rig's per-frame update.
 * Logged messages are part of the checked behaviour, and because the log's counts add up within a
 * test, some tests clear it between cases.
 */
#include "characters/character_setup.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "characters/ai_constants.h"
#include "characters/character.h"
#include "characters/navigation_node.h"
#include "characters/rocket_box_character_setup.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/smoothing.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/nav_floor.h"

namespace Core {
namespace {

class CharacterSetupTest : public testsupport::EngineTest {
 protected:
  // Loads a scene of one object with these components, in this order.
  engine::SceneObject* LoadRig(const nlohmann::json& components) {
    const nlohmann::json document = {
        {"objects", nlohmann::json::array({{{"name", "Bosun"}, {"components", components}}})}};
    // The builder gets its own copy of the document, since it runs later, inside LoadScene. Tests
    // that load in a loop rely on each registration replacing the one before under the same name.
    engine::Scenes::RegisterBuilder("Rig", [document](engine::Scene& scene) {
      // ASSERT_TRUE is possible here because the lambda returns nothing; in LoadRig itself, which
      // returns a pointer, only the EXPECT kind compiles.
      ASSERT_TRUE(engine::SceneFile::Build(scene, document, "rig"));
    });
    EXPECT_TRUE(engine::Scenes::LoadScene("Rig"));
    // Callers must check the result for null: a failed load is reported above but does not end the
    // test.
    return engine::Scenes::Find("Bosun");
  }
};

TEST_F(CharacterSetupTest, ACharacterWakesWithTheRigOnItsObject) {
  auto* object = engine::SceneObject::Create("Bosun");
  auto* character = object->AddComponent<Character>();
  character->SetArchetype("Bosun");
  ASSERT_NE(character->Setup(), nullptr);
  EXPECT_EQ(object->GetComponent<CharacterSetup>(), character->Setup());
  EXPECT_FALSE(character->Setup()->UseAnyDialogFromSameGender);

  // A rig that was there first is kept, not doubled.
  auto* other = engine::SceneObject::Create("Cook");
  auto* rig = other->AddComponent<CharacterSetup>();
  auto* cook = other->AddComponent<Character>();
  EXPECT_EQ(cook->Setup(), rig);
  EXPECT_EQ(other->GetComponents<CharacterSetup>().size(), 1u);
}

TEST_F(CharacterSetupTest, TheRigAnswersForItsCharacterInEitherSceneOrder) {
  // Whichever component comes first has to cope with the other coming later: a rig finds its
  // character on demand, and a character must not add a second rig.
  for (bool rigFirst : {true, false}) {
    SCOPED_TRACE(rigFirst ? "rig first" : "character first");
    const nlohmann::json rig = {{"type", "Core.CharacterSetup"},
                                {"fields", {{"UseAnyDialogFromSameGender", true}}}};
    const nlohmann::json character = {{"type", "Core.Character"},
                                      {"fields", {{"archetypeName", "Bosun"}}}};
    engine::SceneObject* object = LoadRig(rigFirst ? nlohmann::json::array({rig, character})
                                                   : nlohmann::json::array({character, rig}));
    ASSERT_NE(object, nullptr);
    auto* setup = object->GetComponent<CharacterSetup>();
    auto* bosun = object->GetComponent<Character>();
    ASSERT_NE(setup, nullptr);
    ASSERT_NE(bosun, nullptr);
    EXPECT_EQ(object->GetComponents<CharacterSetup>().size(), 1u);
    EXPECT_TRUE(setup->UseAnyDialogFromSameGender);  // the scene setting survives waking
    EXPECT_EQ(bosun->Setup(), setup);
    EXPECT_EQ(setup->GetCharacter(), bosun);
    EXPECT_EQ(setup->InteractableCharacter(), static_cast<IInteractable*>(bosun));
    EXPECT_EQ(setup->GetName(), "Bosun");
    EXPECT_EQ(setup->GetTypeName(), "Bosun");
    IInteractable* asInteractable = bosun;
    EXPECT_EQ(asInteractable->GetCharacter(), bosun);
    EXPECT_EQ(asInteractable->GetTypeName(), "Bosun");
  }
}

TEST_F(CharacterSetupTest, TheLookTargetIsKeptUntilStoppedOrGone) {
  auto* setup = engine::SceneObject::Create("Bosun")->AddComponent<CharacterSetup>();
  EXPECT_EQ(setup->CurrentLookAtTransform(), nullptr);
  engine::SceneObject* learner = engine::SceneObject::Create("Learner");
  setup->StartLookAt(&learner->GetTransform());
  EXPECT_EQ(setup->CurrentLookAtTransform(), &learner->GetTransform());
  setup->StopLookAt();
  EXPECT_EQ(setup->CurrentLookAtTransform(), nullptr);

  setup->StartLookAt(&learner->GetTransform());
  // The rig holds a reference to the object rather than a bare pointer, so a destroyed target
  // reads as null.
  engine::DestroyImmediate(learner);
  EXPECT_EQ(setup->CurrentLookAtTransform(), nullptr);
  // A plain nullptr picks the Transform overload: a pointer conversion ranks above the
  // user-defined conversion to std::function.
  setup->StartLookAt(nullptr);
  EXPECT_EQ(setup->CurrentLookAtTransform(), nullptr);
}

TEST_F(CharacterSetupTest, StoppingMarksTheNavigationStoppedAndSaysThereIsNoAgentToStop) {
  auto* rig = engine::SceneObject::Create("Bosun")->AddComponent<CharacterSetup>();
  EXPECT_FALSE(rig->IsNavigationStopped());
  rig->StopMoving();
  EXPECT_TRUE(rig->IsNavigationStopped());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "No NavmeshAgent!"), 1);
  rig->StopMoving();
  EXPECT_TRUE(rig->IsNavigationStopped());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "No NavmeshAgent!"), 2) << "said for every order";
}

TEST_F(CharacterSetupTest, EveryOrderWithoutAnAgentSaysSoAndLeavesTheRigWhereItIs) {
  auto* rig = engine::SceneObject::Create("Bosun")->AddComponent<CharacterSetup>();
  engine::SceneObject* mark = engine::SceneObject::Create("Mark");
  struct Case {
    const char* order;
    std::function<void()> give;
    bool stopped;
  };
  const std::vector<Case> cases = {
      {"walk",
       [&] {
         rig->MoveToNavigationTarget({1, 0, 1});
       },
       false},
      {"walk and align",
       [&] {
         rig->MoveToNavigationTargetAndAlign({1, 0, 1}, {0, 0, 1});
       },
       false},
      {"walk to object", [&] { rig->MoveToNavigationTargetAndAlign(&mark->GetTransform()); },
       false},
      {"stop", [&] { rig->StopMoving(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    rig->ResetWatchDog();  // marks stopped, so a move order visibly clears it
    rig->MoveToNavigationTarget({0, 0, 0});
    // Drops the errors of the preparing order, so that the count below belongs to the tested order
    // alone.
    log.Clear();
    c.give();
    // Exactly one even for the walk to an object, which passes through the overload taking a
    // point.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "No NavmeshAgent!"), 1);
    EXPECT_EQ(rig->IsNavigationStopped(), c.stopped);
    EXPECT_FALSE(rig->HasLookAtDirection()) << "no facing is taken without an agent";
    EXPECT_EQ(rig->GetTransform().position(), engine::Vector3(0, 0, 0));
  }
  // Asked without an agent, the rig has no destination to be at or near.
  EXPECT_FALSE(rig->IsAtDestination());
  EXPECT_EQ(rig->GetDistanceToDestination(), std::numeric_limits<float>::infinity());
}

TEST_F(CharacterSetupTest, TheLatestLookOrderWinsBetweenAnObjectAndAGetter) {
  auto* rig = engine::SceneObject::Create("Bosun")->AddComponent<CharacterSetup>();
  engine::SceneObject* stove = engine::SceneObject::Create("Stove");
  engine::SceneObject* learner = engine::SceneObject::Create("Learner");
  const auto toLearner = [learner] { return &learner->GetTransform(); };

  rig->StartLookAt(toLearner);
  rig->StartLookAt(&stove->GetTransform());
  EXPECT_EQ(rig->CurrentLookAtTransform(), &stove->GetTransform())
      << "the object clears the getter";
  // The stove stays stored beneath the getter, so the stop below must clear both, or the stove
  // would come back as the target.
  rig->StartLookAt(toLearner);
  EXPECT_EQ(rig->CurrentLookAtTransform(), &learner->GetTransform()) << "the getter is asked";
  rig->StopLookAt();
  EXPECT_EQ(rig->CurrentLookAtTransform(), nullptr) << "both are cleared";
}

TEST_F(CharacterSetupTest, HeadLookOrdersSayTheHeadDoesNotTurnAndOverrideStillMarks) {
  auto* rig = engine::SceneObject::Create("Bosun")->AddComponent<CharacterSetup>();
  rig->SetLookAt({1, 2, 3});
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no head controller on 'Bosun'"), 1);
  EXPECT_FALSE(rig->LookOverride);
  // There are two overloads: a vector marks the override and orders a head turn, hence the second
  // warning; a bool only sets the mark.
  rig->OverrideLookAt(engine::Vector3(0, 1, 0));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no head controller on 'Bosun'"), 2);
  EXPECT_TRUE(rig->LookOverride);
  rig->OverrideLookAt(false);
  EXPECT_FALSE(rig->LookOverride);
}

TEST_F(CharacterSetupTest, TheRigMakesOneOrientationTargetChild) {
  engine::SceneObject* object = engine::SceneObject::Create("Bosun");
  // Away from the world's origin, so that a local position of zero differs from a world position
  // of zero.
  object->GetTransform().SetPosition({3, 0, 2});
  auto* rig = object->AddComponent<CharacterSetup>();
  engine::SceneObject* target = rig->OrientationTarget();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->Name(), "OrientationTarget");
  EXPECT_EQ(target->Parent(), object);
  EXPECT_EQ(target->GetTransform().localPosition(), engine::Vector3(0, 0, 0));

  // A copy of the character brings the child along and does not make a second one.
  engine::SceneObject* copy = engine::Instantiate(*object);
  auto* copiedRig = copy->GetComponent<CharacterSetup>();
  ASSERT_NE(copiedRig->OrientationTarget(), nullptr);
  EXPECT_EQ(copiedRig->OrientationTarget()->Parent(), copy);
  EXPECT_EQ(copy->Children().size(), 1u);
}

// A 20 x 20 floor baked into a navigation mesh, and a rig with an agent standing on it.
class RigOnMeshTest : public testsupport::EngineTest {
 protected:
  // The animator comes before the rig because the rig binds it only on waking. The Character comes
  // last and takes the rig that is already there instead of adding one.
  void SetUp() override {
    EngineTest::SetUp();
    testsupport::AddWalkableFloor("Floor", 20);
    ASSERT_TRUE(testsupport::BakeNavMesh());
    cook = engine::SceneObject::Create("Cook");
    animator = cook->AddComponent<engine::Animator>();
    agent = cook->AddComponent<engine::NavMeshAgent>();
    rig = cook->AddComponent<CharacterSetup>();
    cook->AddComponent<Character>();
  }
  float Yaw() const { return cook->GetTransform().eulerAngles().y; }
  engine::SceneObject* cook = nullptr;
  engine::Animator* animator = nullptr;
  engine::NavMeshAgent* agent = nullptr;
  CharacterSetup* rig = nullptr;
};

TEST_F(RigOnMeshTest, ArrivalIsStrictlyWithinTheStoppingDistanceWithNoPathPending) {
  ASSERT_TRUE(agent->SetDestination({0, 0, 0}));
  // One frame is enough for the path to be planned, which leaves the distance as the only
  // condition under test.
  Frames(1);
  ASSERT_FALSE(agent->pathPending());
  struct Case {
    float distance;
    bool arrived;
  };
  // The second case stands exactly at the limit and must not count as arrived, since the
  // comparison is strictly less-than.
  for (const Case& c : {Case{0.39f, true}, Case{AIConstants::NavigationStoppingDistance, false},
                        Case{0.0f, true}, Case{2.0f, false}}) {
    SCOPED_TRACE(c.distance);
    cook->GetTransform().SetPosition(agent->destination() + engine::Vector3(c.distance, 0, 0));
    EXPECT_NEAR(rig->GetDistanceToDestination(), c.distance, 1e-5f);
    EXPECT_EQ(rig->IsAtDestination(), c.arrived);
  }
  cook->GetTransform().SetPosition({0, 0, 0});
  // From the origin the target is only 0.1 away, well inside the limit, so the pending path alone
  // makes the answer false.
  rig->MoveToNavigationTarget({0.1f, 0, 0});
  EXPECT_TRUE(agent->pathPending());
  EXPECT_FALSE(rig->IsAtDestination()) << "not while the path is still being planned";
}

TEST_F(RigOnMeshTest, WalksToTheTargetFeedingTheSpeedAndStopsOnOrder) {
  rig->ResetWatchDog();
  ASSERT_TRUE(rig->IsNavigationStopped());
  rig->MoveToNavigationTarget({5, 0, 0});
  EXPECT_FALSE(rig->IsNavigationStopped());
  EXPECT_FALSE(agent->isStopped());
  // Thirty frames of 0.05 s are 1.5 s of walking, long enough to reach full speed.
  Frames(30, 0.05f);
  EXPECT_GT(cook->GetTransform().position().x, 1.0f);
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 1.0f) << "capped at 1 at full speed";

  rig->StopMoving();
  EXPECT_TRUE(rig->IsNavigationStopped());
  EXPECT_TRUE(agent->isStopped()) << "on the mesh the agent is stopped, not its path dropped";
  // The path surviving tells Stop apart from ResetPath, which would drop it.
  EXPECT_TRUE(agent->hasPath());
  rig->MoveToNavigationTarget({5, 0, 0});
  EXPECT_FALSE(agent->isStopped()) << "a new order resumes it";
  ASSERT_TRUE(RunFrames([&] { return rig->IsAtDestination(); }, 15, 0.05f));
  // Arrival counts from within the stopping distance, while the agent may still be moving, so it
  // gets 2 s more to come to rest.
  Frames(40, 0.05f);
  EXPECT_LT(animator->GetFloat("Speed"), 0.05f);

  rig->MoveToNavigationTarget({0, 0, 0});
  Frames(1, 0.05f);
  ASSERT_TRUE(agent->hasPath());
  agent->SetEnabled(false);  // a disabled agent is on no mesh
  rig->StopMoving();
  EXPECT_FALSE(agent->hasPath()) << "off the mesh the path is dropped";
}

TEST_F(RigOnMeshTest, TheBodyTakesTheGivenFacingOnlyOnArrival) {
  agent->updateRotation = false;  // only the rig turns the body
  // The facing (0, 0, -1) is a yaw of 180, half a turn from the starting 0 and a quarter from the
  // walk along x, so neither can be mistaken for it.
  rig->MoveToNavigationTargetAndAlign({4, 0, 0}, {0, 0, -1});
  ASSERT_TRUE(rig->HasLookAtDirection());
  float largestTurn = 0;
  // The frame limit ends the loop if the rig does not arrive; the assertion after it then fails.
  while (!rig->IsAtDestination() && engine::Time::frameCount() < 600) {
    Frames(1, 0.05f);
    // Arrival is asked again after the frame, because in the frame that arrives the turn may
    // already have begun.
    if (!rig->IsAtDestination()) largestTurn = std::max(largestTurn, std::fabs(Yaw()));
  }
  ASSERT_TRUE(rig->IsAtDestination());
  EXPECT_LT(largestTurn, 0.01f) << "no turn while walking";
  // Eighty frames of 0.05 s are 4 s, eight times the 0.5 s smoothing time of the body's turn.
  Frames(80, 0.05f);
  // DeltaAngle compares around the circle, so 179.5 and -179.5 are both half a degree from 180.
  EXPECT_NEAR(std::fabs(engine::DeltaAngle(Yaw(), 180.0f)), 0.0f, 1.0f);
}

TEST_F(RigOnMeshTest, TheBodyTurnsLevelTowardsWhatItLooksAt) {
  engine::SceneObject* lamp = engine::SceneObject::Create("Lamp");
  // Seen from the cook at the origin, the heading is 90 degrees; the height of 3 would show as
  // pitch if it were not taken out.
  lamp->GetTransform().SetPosition({5, 3, 0});  // to the right and well above
  rig->StartLookAt(&lamp->GetTransform());
  Frames(1, 0.05f);
  const float first = Yaw();
  EXPECT_GT(first, 0.0f);
  EXPECT_LT(first, 90.0f) << "smoothed, not snapped";
  Frames(80, 0.05f);
  const engine::Vector3 euler = cook->GetTransform().eulerAngles();
  EXPECT_NEAR(engine::DeltaAngle(euler.y, 90.0f), 0.0f, 1.0f);
  EXPECT_NEAR(engine::DeltaAngle(euler.x, 0.0f), 0.0f, 1e-3f) << "no pitch";
  EXPECT_NEAR(engine::DeltaAngle(euler.z, 0.0f), 0.0f, 1e-3f) << "no roll";
}

TEST_F(RigOnMeshTest, AnOrderToWalkToNoObjectIsRefusedWithoutChangingTheWalk) {
  rig->MoveToNavigationTarget({3, 0, 0});
  Frames(1, 0.05f);
  const engine::Vector3 destination = agent->destination();
  rig->MoveToNavigationTargetAndAlign(nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "without a target"), 1);
  EXPECT_EQ(agent->destination(), destination);
  EXPECT_FALSE(rig->HasLookAtDirection());
}

TEST_F(RigOnMeshTest, FlagsGoToTheAnimator) {
  rig->SetAnimationFlag("Sitting", true);
  EXPECT_TRUE(animator->GetBool("Sitting"));
  // Clearing is checked after setting, as false could otherwise be just the parameter's starting
  // value.
  rig->SetAnimationFlag("Sitting", false);
  EXPECT_FALSE(animator->GetBool("Sitting"));
}

TEST_F(CharacterSetupTest, StockCrewWalkStylesSetTheAnimatorAndTheSpeed) {
  using WalkType = RocketBoxCharacterSetup::WalkType;
  struct Case {
    int walkType;
    float speed;
  };
  // The numbers are cast values of WalkType: 5 and 6 walk at 0.7, the others tried here at 1.
  const std::vector<Case> cases = {{0, 1.0f}, {2, 1.0f}, {4, 1.0f}, {5, 0.7f}, {6, 0.7f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.walkType);
    // The agent and the animator are listed before the rig, so they are there when it wakes and
    // sets them up.
    engine::SceneObject* object = LoadRig(nlohmann::json::array(
        {{{"type", "Engine.NavMeshAgent"}},
         {{"type", "Engine.Animator"}},
         {{"type", "Core.RocketBoxCharacterSetup"}, {"fields", {{"walkType", c.walkType}}}}}));
    ASSERT_NE(object, nullptr);
    auto* rig = object->GetComponent<RocketBoxCharacterSetup>();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(static_cast<int>(rig->walkType), c.walkType);
    EXPECT_EQ(object->GetComponent<engine::Animator>()->GetInteger("WalkType"), c.walkType);
    EXPECT_FLOAT_EQ(object->GetComponent<engine::NavMeshAgent>()->speed, c.speed);
  }

  // A random style is one of the first six, never the second stroll.
  for (std::uint32_t seed = 0; seed < 40; ++seed) {
    SCOPED_TRACE(seed);
    // Seeded before loading, because the style is drawn while the scene comes up.
    engine::Random::InitState(seed);
    // A walkType of -1 asks for a random style; the rig writes the drawn one back to the field,
    // where it is read below.
    engine::SceneObject* scened = LoadRig(nlohmann::json::array(
        {{{"type", "Engine.NavMeshAgent"}},
         {{"type", "Engine.Animator"}},
         {{"type", "Core.RocketBoxCharacterSetup"}, {"fields", {{"walkType", -1}}}}}));
    ASSERT_NE(scened, nullptr);
    const int drawn = static_cast<int>(scened->GetComponent<RocketBoxCharacterSetup>()->walkType);
    EXPECT_GE(drawn, 0);
    EXPECT_LE(drawn, 5);
    EXPECT_EQ(scened->GetComponent<engine::Animator>()->GetInteger("WalkType"), drawn);
    EXPECT_FLOAT_EQ(scened->GetComponent<engine::NavMeshAgent>()->speed, drawn == 5 ? 0.7f : 1.0f);
  }
  EXPECT_EQ(
      engine::SceneObject::Create("Deckhand")->AddComponent<RocketBoxCharacterSetup>()->walkType,
      WalkType::WalkNeutral1)
      << "the default";
}

TEST_F(CharacterSetupTest, TheBaseRigVisitsANodeByWalkingOnlyAndSaysSo) {
  auto* rig = engine::SceneObject::Create("Bosun")->AddComponent<CharacterSetup>();
  auto* node = engine::SceneObject::Create("Counter")->AddComponent<NavigationNode>();
  struct Case {
    NavigationNode* node;
    const char* named;
  };
  // Null is a legal argument; the log line then says "no node" in place of the name.
  for (const Case& c : {Case{node, "Counter"}, Case{nullptr, "no node"}}) {
    SCOPED_TRACE(c.named);
    log.Clear();
    rig->VisitNavigationNode(c.node);
    EXPECT_EQ(
        log.Count(engine::LogLevel::Message, std::string("Bosun has nothing to do at ") + c.named),
        1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    // Nothing is ordered: the rig keeps its state.
    EXPECT_FALSE(rig->IsNavigationStopped());
    EXPECT_FALSE(rig->HasLookAtDirection());
  }
}

}  // namespace
}  // namespace Core
