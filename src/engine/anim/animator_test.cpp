#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class AnimatorTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    animator = SceneObject::Create("Character")->AddComponent<Animator>();
  }
  Animator* animator = nullptr;
};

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
  Frames(1);
  EXPECT_EQ(calls, 1);
  Destroy(&animator->Owner());
  Frames(1);
  const int afterDestroy = calls;
  Frames(2);
  EXPECT_EQ(calls, afterDestroy);
}

TEST_F(AnimatorTest, ListenerRemovedDuringThePassIsNotCalledAgain) {
  std::vector<int> calls;
  int second = 0;
  animator->AddIKPassListener([&](int) {
    calls.push_back(1);
    animator->RemoveIKPassListener(second);
  });
  second = animator->AddIKPassListener([&](int) { calls.push_back(2); });
  Frames(2);
  EXPECT_EQ(calls, (std::vector<int>{1, 1}));
}

TEST_F(AnimatorTest, ListenerThatThrowsIsLoggedAndTheOthersStillRun) {
  int calls = 0;
  animator->AddIKPassListener([](int) { throw std::runtime_error("bad pose"); });
  animator->AddIKPassListener([&](int) { ++calls; });
  Frames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(log.Contains("bad pose"));
}

TEST_F(AnimatorTest, GoalsAreKeptPerLimbWithWeightsClamped) {
  animator->SetIKPosition(AvatarIKGoal::RightHand, {1, 2, 3});
  animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 3.0f);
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
  EXPECT_EQ(animator->Parameters().size(), 4u);

  // A write of another type is refused and named; the value stays.
  animator->SetInteger("Speed", 3);
  animator->SetBool("FacialExpression", true);
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.5f);
  EXPECT_EQ(animator->GetInteger("FacialExpression"), 2);
  EXPECT_EQ(log.Count(LogLevel::Warning, "'Speed' is of type float, not integer"), 1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "'FacialExpression'"), 1);

  // Reading with another type's getter, or a name never written, gives the default.
  EXPECT_EQ(animator->GetInteger("Speed"), 0);
  EXPECT_FALSE(animator->GetBool("Wave"));
  EXPECT_FLOAT_EQ(animator->GetFloat("Nothing"), 0.0f);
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
  copied->SetInteger("WalkType", 1);
  EXPECT_EQ(animator->GetInteger("WalkType"), 4);
  Frames(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(AnimatorTest, ASceneFileGivesParametersTheirFirstValuesAndTypes) {
  Scene& scene = Scenes::CreateScene("Animators");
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

}  // namespace
}  // namespace engine
