/*
 * Steps an Animator through engine frames and checks its IK pass, parameters, bone lookup,
 * locomotion and loading from scene files. Listeners registered on the animator run while Frames()
 * advances the engine, so a test sets up first, steps frames, then reads what the listeners
 * recorded or what state the animator kept. IK weights last for one pass: tests that check held
 * values set them inside a listener, while tests of plain storage read them back before any frame
 * is stepped. Refused writes and bad fields are checked through the fixture's log, not through
 * return values.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class AnimatorTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first, so that the object is created in the engine state it
    // prepares.
    EngineTest::SetUp();
    animator = SceneObject::Create("Character")->AddComponent<Animator>();
  }
  // Points to a component that lives on the "Character" object. Once a test destroys that object,
  // it must not use this pointer again.
  Animator* animator = nullptr;
};

// Layers form the outer loop and listeners, in order of registration, the inner one. Two layers,
// two listeners and two frames give eight calls, with a0 b0 a1 b1 repeated per frame.
TEST_F(AnimatorTest, IKPassCallsListenersOncePerLayerEveryFrameInOrder) {
  std::vector<std::string> calls;
  animator->SetLayerCount(2);
  animator->AddIKPassListener([&](int layer) { calls.push_back("a" + std::to_string(layer)); });
  animator->AddIKPassListener([&](int layer) { calls.push_back("b" + std::to_string(layer)); });
  Frames(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a0", "b0", "a1", "b1", "a0", "b0", "a1", "b1"}));
}

TEST_F(AnimatorTest, InactiveDisabledOrDestroyedAnimatorsHaveNoPass) {
  int calls = 0;
  animator->AddIKPassListener([&](int) { ++calls; });
  animator->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(calls, 0);
  animator->SetEnabled(true);
  animator->Owner().SetActive(false);
  Frames(1);
  EXPECT_EQ(calls, 0);
  animator->Owner().SetActive(true);
  // The disabled and inactive frames are not made up for later: one active frame adds exactly one
  // call, which also shows that a new animator runs its pass on a single layer.
  Frames(1);
  EXPECT_EQ(calls, 1);
  Destroy(&animator->Owner());
  Frames(1);
  // The count is taken one frame after Destroy, so a last pass in the frame of destruction would
  // be accepted. The two frames after it must add nothing.
  const int afterDestroy = calls;
  Frames(2);
  EXPECT_EQ(calls, afterDestroy);
}

TEST_F(AnimatorTest, ListenerRemovedDuringThePassIsNotCalledAgain) {
  std::vector<int> calls;
  int second = 0;
  // This listener is registered before the other one has an id. It captures the variable by
  // reference, so by the time a pass runs it sees the id assigned below.
  animator->AddIKPassListener([&](int) {
    calls.push_back(1);
    animator->RemoveIKPassListener(second);
  });
  // The first listener removes this one before its turn in the very first pass, so a 2 is never
  // recorded. In the second frame the same id is removed again, which must do no harm.
  second = animator->AddIKPassListener([&](int) { calls.push_back(2); });
  Frames(2);
  EXPECT_EQ(calls, (std::vector<int>{1, 1}));
}

TEST_F(AnimatorTest, ListenerThatThrowsIsLoggedAndTheOthersStillRun) {
  int calls = 0;
  // Registered first on purpose: the counter below is reached only if the exception is caught per
  // listener and not around the whole loop.
  animator->AddIKPassListener([](int) { throw std::runtime_error("bad pose"); });
  animator->AddIKPassListener([&](int) { ++calls; });
  Frames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(log.Contains("bad pose"));
}

TEST_F(AnimatorTest, GoalsAreKeptPerLimbWithWeightsClamped) {
  animator->SetIKPosition(AvatarIKGoal::RightHand, {1, 2, 3});
  animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 3.0f);
  // Weights are held to the range 0 to 1, so 3 reads back as 1 and -1 as 0. Positions are stored
  // as given.
  animator->SetIKRotationWeight(AvatarIKGoal::LeftFoot, -1.0f);
  EXPECT_EQ(animator->GetIKPosition(AvatarIKGoal::RightHand), Vector3(1, 2, 3));
  EXPECT_EQ(animator->GetIKPosition(AvatarIKGoal::LeftHand), Vector3(0, 0, 0));
  EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 1.0f);
  EXPECT_FLOAT_EQ(animator->GetIKRotationWeight(AvatarIKGoal::LeftFoot), 0.0f);
  // A goal outside the four limbs reads neutral and takes no writes.
  animator->SetIKPosition(static_cast<AvatarIKGoal>(7), {9, 9, 9});
  EXPECT_EQ(animator->GetIKPosition(static_cast<AvatarIKGoal>(7)), Vector3(0, 0, 0));
}

TEST_F(AnimatorTest, ParametersKeepTheirValueAndTheTypeOfTheirFirstWrite) {
  animator->SetFloat("Speed", 0.5f);
  animator->SetInteger("FacialExpression", 2);
  animator->SetBool("Talking", true);
  animator->SetTrigger("Wave");
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.5f);
  EXPECT_EQ(animator->GetInteger("FacialExpression"), 2);
  EXPECT_TRUE(animator->GetBool("Talking"));
  EXPECT_TRUE(animator->IsTriggerSet("Wave"));
  ASSERT_NE(animator->FindParameter("Wave"), nullptr);
  EXPECT_EQ(animator->FindParameter("Wave")->type, AnimatorParameterType::Trigger);
  // One entry for each of the four names written above. The refused writes and the reads further
  // down add none.
  EXPECT_EQ(animator->Parameters().size(), 4u);

  // A write of another type is refused and named; the value stays.
  animator->SetInteger("Speed", 3);
  animator->SetBool("FacialExpression", true);
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.5f);
  EXPECT_EQ(animator->GetInteger("FacialExpression"), 2);
  // The warning names the parameter, its kept type and the refused type, and appears once for the
  // one bad write.
  EXPECT_EQ(log.Count(LogLevel::Warning, "'Speed' is of type float, not integer"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "'FacialExpression'"), 1);

  // Reading with another type's getter, or a name never written, gives the default.
  EXPECT_EQ(animator->GetInteger("Speed"), 0);
  // "Wave" is set at this point, yet reads false here, because a trigger does not count as a bool.
  EXPECT_FALSE(animator->GetBool("Wave"));
  EXPECT_FLOAT_EQ(animator->GetFloat("Nothing"), 0.0f);
  // The GetFloat just above must not have created the parameter it asked for.
  EXPECT_EQ(animator->FindParameter("Nothing"), nullptr);

  animator->ResetTrigger("Wave");
  EXPECT_FALSE(animator->IsTriggerSet("Wave"));
}

TEST_F(AnimatorTest, ACopyTakesTheParametersButNotTheListeners) {
  animator->SetInteger("WalkType", 4);
  int calls = 0;
  animator->AddIKPassListener([&](int) { ++calls; });
  SceneObject* copy = Instantiate(animator->Owner());
  auto* copied = copy->GetComponent<Animator>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->GetInteger("WalkType"), 4);
  // Writing to the copy and finding 4 still in the original shows that the two hold separate
  // parameter values, not a shared table.
  copied->SetInteger("WalkType", 1);
  EXPECT_EQ(animator->GetInteger("WalkType"), 4);
  Frames(1);
  // The original's listener accounts for the single call. Had the copy taken the listener along,
  // the same frame would have counted 2.
  EXPECT_EQ(calls, 1);
}

TEST_F(AnimatorTest, ASceneFileGivesParametersTheirFirstValuesAndTypes) {
  Scene& scene = Scenes::CreateScene("Animators");
  // The kind of JSON value picks the parameter type: 0.5 becomes a float, true a bool and 3 an
  // integer. Triggers have no value, so they come as a list of names. "Broken" gives a string
  // where a number or bool is needed and a string where a list is needed; Build still succeeds, as
  // bad fields are logged and skipped.
  ASSERT_TRUE(SceneFile::Build(scene, nlohmann::json::parse(R"({"objects": [
      {"name": "Cook", "components": [{"type": "Engine.Animator", "fields": {
         "layerCount": 2, "parameters": {"Speed": 0.5, "Waiting": true, "Step": 3},
         "triggers": ["Wave"]}}]},
      {"name": "Broken", "components": [{"type": "Engine.Animator", "fields": {
         "parameters": {"Mood": "glad"}, "triggers": "Wave"}}]}]})"),
                               "animators.json"));
  const Animator* cook = Scenes::Find("Cook")->GetComponent<Animator>();
  ASSERT_NE(cook, nullptr);
  EXPECT_EQ(cook->layerCount(), 2);
  struct Case {
    const char* name;
    AnimatorParameterType type;
  } cases[] = {{"Speed", AnimatorParameterType::Float},
               {"Waiting", AnimatorParameterType::Bool},
               {"Step", AnimatorParameterType::Int},
               {"Wave", AnimatorParameterType::Trigger}};
  for (const Case& c : cases) {
    const Animator::Parameter* parameter = cook->FindParameter(c.name);
    // Stops the test here, because the next line dereferences the pointer.
    ASSERT_NE(parameter, nullptr) << c.name;
    EXPECT_EQ(parameter->type, c.type) << c.name;
  }
  EXPECT_FLOAT_EQ(cook->GetFloat("Speed"), 0.5f);
  EXPECT_TRUE(cook->GetBool("Waiting"));
  EXPECT_EQ(cook->GetInteger("Step"), 3);
  EXPECT_TRUE(cook->IsTriggerSet("Wave"));
  // Values of another kind are errors naming the field, and leave nothing behind.
  EXPECT_EQ(log.Count(LogLevel::Error, "field 'parameters' of Animator on 'Broken'"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "field 'triggers' of Animator on 'Broken'"), 1);
  EXPECT_TRUE(Scenes::Find("Broken")->GetComponent<Animator>()->Parameters().empty());
}

TEST_F(AnimatorTest, DampedFloatGlidesWithItsOwnStateAndZeroDampTimeSetsAtOnce) {
  float previous = 0;
  for (int frame = 0; frame < 30; ++frame) {
    // The arguments are target, damp time and frame time. Thirty steps of 0.02 s make 0.6 s, four
    // times the damp time of 0.15 s, which is why the value must have passed 0.95 by the end.
    animator->SetFloat("Speed", 1.0f, 0.15f, 0.02f);
    const float now = animator->GetFloat("Speed");
    EXPECT_GT(now, previous) << frame;  // rises every frame, never overshoots
    EXPECT_LE(now, 1.0f) << frame;
    previous = now;
  }
  EXPECT_GT(previous, 0.95f);
  // Another parameter has its own smoothing state.
  animator->SetFloat("Angle", 10.0f, 0.15f, 0.02f);
  EXPECT_GT(animator->GetFloat("Angle"), 0.0f);
  // One step of 0.02 s toward 10 has to move the value, but not even half the way.
  EXPECT_LT(animator->GetFloat("Angle"), 5.0f);
  animator->SetFloat("Angle", -3.0f, 0.0f, 0.02f);
  EXPECT_FLOAT_EQ(animator->GetFloat("Angle"), -3.0f);
  // A zero frame changes nothing; a damped write keeps the parameter's type rules.
  animator->SetFloat("Speed", 0.0f, 0.15f, 0.0f);
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), previous);
  animator->SetBool("Sit", true);
  // "Sit" is a bool, so this write is refused like an undamped one and the value stays true.
  animator->SetFloat("Sit", 1.0f, 0.1f, 0.02f);
  EXPECT_TRUE(animator->GetBool("Sit"));
}

TEST_F(AnimatorTest, LookAtIsSetForOnePassAndClamped) {
  bool set = true;
  Animator::LookAtState seen{};
  animator->AddIKPassListener([&](int) {
    if (set) {
      // The arguments are the overall, body, head, eyes and clamp weights. Clamping to 0..1 turns
      // 1.5, -1, 0.8, 2, 0.75 into 1, 0, 0.8, 1, 0.75.
      animator->SetLookAtWeight(1.5f, -1, 0.8f, 2, 0.75f);
      animator->SetLookAtPosition(Vector3(1, 2, 3));
    }
    // Read inside the pass, so when nothing was set it shows the state the pass began with. The
    // zero expected in the second frame therefore means the reset comes before the listeners, not
    // after them.
    seen = animator->LookAt();
  });
  Frames(1);
  EXPECT_FLOAT_EQ(seen.weight, 1.0f);
  EXPECT_FLOAT_EQ(seen.bodyWeight, 0.0f);
  EXPECT_FLOAT_EQ(seen.headWeight, 0.8f);
  EXPECT_FLOAT_EQ(seen.eyesWeight, 1.0f);
  EXPECT_FLOAT_EQ(seen.clampWeight, 0.75f);
  EXPECT_EQ(seen.position, Vector3(1, 2, 3));
  // A pass that does not set it hands the head back to the animation.
  set = false;
  Frames(1);
  EXPECT_FLOAT_EQ(seen.weight, 0.0f);
  EXPECT_FLOAT_EQ(animator->LookAt().weight, 0.0f);
}

// A hand is held only in the passes in which a listener sets its goal; the pass after the
// listener stops (or goes) releases it to the animation, and the solved pose follows the weights.
TEST_F(AnimatorTest, HandGoalsAreHeldForOnePassAndReleasedAfter) {
  SceneObject& body = animator->Owner();
  // The child is found as the right-hand bone through its name, which is the default one for that
  // bone.
  SceneObject* hand = SceneObject::CreateChild("RightHand", body);
  hand->GetTransform().SetPosition({0.4f, 1.0f, 0.2f});
  const Quaternion turned = glm::angleAxis(glm::radians(90.0f), Vector3(0, 1, 0));
  // In the last case a weight of 0.5 lands halfway between the bone at (0.4, 1, 0.2) and the goal
  // at (1, 2, 3), which is (0.7, 1.5, 1.6).
  struct Case {
    float positionWeight, rotationWeight;
    Vector3 position;  // where the hand ends up
    float yaw;         // and how it is turned
  } cases[] = {
      {1, 1, {1, 2, 3}, 90},
      {0, 1, {0.4f, 1.0f, 0.2f}, 90},  // turned like the goal, placed by the animation
      {1, 0, {1, 2, 3}, 0},
      {0.5f, 0, {0.7f, 1.5f, 1.6f}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.positionWeight << "/" << c.rotationWeight);
    const int id = animator->AddIKPassListener([&](int) {
      animator->SetIKPositionWeight(AvatarIKGoal::RightHand, c.positionWeight);
      animator->SetIKPosition(AvatarIKGoal::RightHand, {1, 2, 3});
      animator->SetIKRotationWeight(AvatarIKGoal::RightHand, c.rotationWeight);
      animator->SetIKRotation(AvatarIKGoal::RightHand, turned);
    });
    // The second frame shows that blending starts from the bone each time. If it started from the
    // last solved pose, the half-weight case would have crept on to (0.85, 1.75, 2.3).
    Frames(2);
    const Animator::LimbPose held = animator->SolvedPose(AvatarIKGoal::RightHand);
    EXPECT_NEAR(glm::distance(held.position, c.position), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::degrees(glm::angle(held.rotation)), c.yaw, 1e-2f);
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), c.positionWeight);
    // The other hand, which nobody holds, stays with the animation (the body, having no bone).
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.0f);
    EXPECT_EQ(animator->SolvedPose(AvatarIKGoal::LeftHand).position,
              body.GetTransform().position());

    // Removing the listener also clears the way for the next case, which adds its own.
    animator->RemoveIKPassListener(id);
    Frames(1);
    EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 0.0f);
    EXPECT_FLOAT_EQ(animator->GetIKRotationWeight(AvatarIKGoal::RightHand), 0.0f);
    const Animator::LimbPose released = animator->SolvedPose(AvatarIKGoal::RightHand);
    // The bone's transform must not be moved by the solve: the second case expects the hand at
    // (0.4, 1, 0.2) after the first one held it at (1, 2, 3).
    EXPECT_EQ(released.position, hand->GetTransform().position());
    EXPECT_NEAR(glm::degrees(glm::angle(released.rotation)), 0.0f, 1e-2f);
  }
}

TEST_F(AnimatorTest, OnlyLayersWithTheIKPassOnCallTheListeners) {
  animator->SetLayerCount(3);
  std::vector<int> layers;
  animator->AddIKPassListener([&](int layer) { layers.push_back(layer); });
  animator->SetIKPassEnabled(1, false);
  Frames(1);
  // Switching layer 1 off does not renumber the others; the last layer still reports itself as 2.
  EXPECT_EQ(layers, (std::vector<int>{0, 2}));
  EXPECT_FALSE(animator->IKPassEnabled(1));
  EXPECT_FALSE(animator->IKPassEnabled(3));  // beyond the count
  animator->SetIKPassEnabled(1, true);
  // A negative layer is ignored, as the full set of three in the next frame shows.
  animator->SetIKPassEnabled(-1, false);
  layers.clear();
  Frames(1);
  EXPECT_EQ(layers, (std::vector<int>{0, 1, 2}));

  // With every layer off nothing holds the hands, so nothing of the last pass is left either.
  animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
  for (int layer = 0; layer < 3; ++layer) animator->SetIKPassEnabled(layer, false);
  layers.clear();
  Frames(1);
  EXPECT_TRUE(layers.empty());
  // The weight was set outside any pass, and no listener ran, yet it is gone. The reset must not
  // depend on a layer having its pass on.
  EXPECT_FLOAT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.0f);
}

TEST_F(AnimatorTest, BonesAreNamedDescendantsOfTheAnimatorsObject) {
  SceneObject& body = animator->Owner();
  SceneObject* head = SceneObject::Create("Head");
  head->SetParent(&body, false);
  // The eye hangs below the head and not directly below the body, so the lookup has to search
  // deeper than direct children.
  SceneObject* eye = SceneObject::Create("Eye_L");
  eye->SetParent(head, false);
  EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::Head), &head->GetTransform());
  EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::LeftEye), nullptr);  // default "LeftEye"
  animator->SetBoneName(HumanBodyBones::LeftEye, "Eye_L");
  EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::LeftEye), &eye->GetTransform());
  // An object of that name elsewhere in the scene is not this character's bone.
  SceneObject::Create("RightEye");
  EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::RightEye), nullptr);
  animator->SetBoneName(HumanBodyBones::Head, "");
  EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::Head), nullptr);
}

TEST_F(AnimatorTest, LocomotionMovesTheBodyOrGoesToTheRootMotionHandler) {
  // The values are the enabled flag, the forward speed and the turn rate, which scale the "Speed"
  // and "Angle" parameters.
  animator->locomotion = {true, 2.0f, 3.0f};
  animator->SetFloat("Speed", 0.5f);
  animator->SetFloat("Angle", 30.0f);
  Transform& body = animator->GetTransform();
  Frames(1, 0.5f);
  // Forward 0.5 x 2 m/s for half a second, then turned by 30 x 3 x 0.5 = 45 degrees.
  EXPECT_NEAR(body.position().z, 0.5f, 1e-4f);
  // The step is taken along the old heading before the turn. Turning first would leave z at about
  // 0.35 instead of 0.5.
  EXPECT_NEAR(body.eulerAngles().y, 45.0f, 1e-3f);

  int calls = 0;
  std::vector<std::string> order;
  animator->AddIKPassListener([&](int) { order.push_back("ik"); });
  animator->SetRootMotionHandler([&] {
    ++calls;
    order.push_back("root");
    // In a quarter of a second the motion is 0.5 x 2 x 0.25 = 0.25 m and 30 x 3 x 0.25 = 22.5
    // degrees. Comparing the length keeps the check independent of the 45 degree heading left by
    // the first frame.
    EXPECT_NEAR(glm::length(animator->deltaPosition()), 0.25f, 1e-4f);
    EXPECT_NEAR(glm::degrees(glm::angle(animator->deltaRotation())), 22.5f, 1e-3f);
  });
  const Vector3 before = body.position();
  Frames(1, 0.25f);
  EXPECT_EQ(calls, 1);
  // Root motion is settled before the IK pass, so IK listeners work with the body where this frame
  // puts it.
  EXPECT_EQ(order, (std::vector<std::string>{"root", "ik"}));
  EXPECT_EQ(body.position(), before);  // the handler took the motion

  animator->locomotion.enabled = false;
  Frames(1, 0.25f);
  EXPECT_EQ(calls, 1);
}

TEST_F(AnimatorTest, LateUpdateSeesTheFramesIKPass) {
  struct Late : Component {
    Animator* animator = nullptr;
    // Starts at -1 so that a LateUpdate that never ran can be told from one that read a weight of
    // 0.
    float seen = -1;
    void LateUpdate() override { seen = animator->LookAt().weight; }
  };
  Late* late = animator->Owner().AddComponent<Late>();
  late->animator = animator;
  animator->AddIKPassListener([&](int) { animator->SetLookAtWeight(0.6f); });
  // A single frame is enough to prove the order: 0.6 can be seen only if the pass ran earlier in
  // this same frame.
  Frames(1);
  EXPECT_FLOAT_EQ(late->seen, 0.6f);
}

TEST_F(AnimatorTest, ASceneFileMapsBonesAndSwitchesLocomotionOn) {
  Scene& scene = Scenes::CreateScene("Rigs");
  // The "ikPass" flags are indexed by layer, so layer 0 is off and layer 1 on. "locomotion" has no
  // enabled key; giving the block is what switches it on. "Tail" is no known bone, which is logged
  // as an error without failing the build.
  ASSERT_TRUE(SceneFile::Build(scene, nlohmann::json::parse(R"({"objects": [
      {"name": "Captain", "components": [{"type": "Engine.Animator", "fields": {
         "bones": {"Head": "Skull", "LeftEye": "EyeL", "RightEye": "EyeR", "RightHand": "Palm"},
         "ikPass": [false, true], "layerCount": 2,
         "locomotion": {"forwardSpeed": 1.5, "turnRate": 2}}}]},
      {"name": "Broken", "components": [{"type": "Engine.Animator", "fields": {
         "bones": {"Tail": "T"}}}]}]})"),
                               "rigs.json"));
  const Animator* captain = Scenes::Find("Captain")->GetComponent<Animator>();
  ASSERT_NE(captain, nullptr);
  EXPECT_EQ(captain->BoneName(HumanBodyBones::Head), "Skull");
  EXPECT_EQ(captain->BoneName(HumanBodyBones::LeftEye), "EyeL");
  EXPECT_EQ(captain->BoneName(HumanBodyBones::RightEye), "EyeR");
  EXPECT_EQ(captain->BoneName(HumanBodyBones::RightHand), "Palm");
  // A bone the file does not mention keeps its default name.
  EXPECT_EQ(captain->BoneName(HumanBodyBones::LeftHand), "LeftHand");
  EXPECT_FALSE(captain->IKPassEnabled(0));
  EXPECT_TRUE(captain->IKPassEnabled(1));
  EXPECT_TRUE(captain->locomotion.enabled);
  EXPECT_FLOAT_EQ(captain->locomotion.forwardSpeed, 1.5f);
  EXPECT_FLOAT_EQ(captain->locomotion.turnRate, 2.0f);
  EXPECT_EQ(log.Count(LogLevel::Error, "field 'bones' of Animator on 'Broken'"), 1);
}

}  // namespace
}  // namespace engine
