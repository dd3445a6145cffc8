/*
 * Drives a character's facial expressions on a two-mesh face and checks the blend shape weights
 * that come out. A test fills the expression list, lets one frame pass so the component starts,
 * then acts by name or by letting time run, and reads the weights back from the meshes. Weights on
 * a mesh run from 0 to 100, while viseme weights are given from 0 to 1. Several writers may share
 * one shape, so many checks depend on what earlier calls left behind, and the order of steps
 * within a test matters.
 */
#include "characters/expressions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using Mode = Expression::BlendMode;

// The curve is a constant 1, so time never shapes the result: a viseme gives weight * blendAmount
// * 100. With blendAmount 0.5 and weight 1 that is 50.
Expression Make(const std::string& name, Mode mode, std::vector<int> indexes,
                float blendAmount = 1.0f, float duration = 1.0f) {
  Expression e;
  e.expressionName = name;
  e.mode = mode;
  e.duration = duration;
  e.blendShapes.push_back(
      {std::move(indexes), engine::AnimationCurve::Constant(0, 1, 1.0f), blendAmount});
  return e;
}

// A face of two meshes: the head (reference) and the teeth, which share "AA" at another index.
class ExpressionsTest : public testsupport::EngineTest {
 protected:
  // No frame runs here, so a test can still fill the list or dirty a mesh before the component
  // starts.
  void SetUp() override {
    EngineTest::SetUp();
    face = engine::SceneObject::Create("Cook");
    head = engine::SceneObject::CreateChild("Head", *face)
               ->AddComponent<engine::SkinnedMeshRenderer>();
    head->SetBlendShapes({"Smile", "Blink_L", "AA"});
    teeth = engine::SceneObject::CreateChild("Teeth", *face)
                ->AddComponent<engine::SkinnedMeshRenderer>();
    teeth->SetBlendShapes({"Jaw", "AA"});
    expressions = face->AddComponent<Expressions>();
    // The head goes first: the indexes passed to Make are positions in its shape list, so 2 means
    // "AA".
    expressions->meshes = {head, teeth};
  }

  // Sets the expressions and lets the face start.
  void Start(std::vector<Expression> list) {
    // The list must be in place before the frame, because starting is when random and looping
    // expressions begin and bad indexes are reported. References taken into it afterwards hold as
    // long as the list is not replaced.
    expressions->expressions = std::move(list);
    Frames(1);
  }

  float W(int index) const { return head->GetBlendShapeWeight(index); }

  engine::SceneObject* face = nullptr;
  engine::SkinnedMeshRenderer* head = nullptr;
  engine::SkinnedMeshRenderer* teeth = nullptr;
  Expressions* expressions = nullptr;
};

TEST_F(ExpressionsTest, WritersAddTheirOwnShareOfAShape) {
  Start({Make("A", Mode::Viseme, {0}), Make("B", Mode::Viseme, {0}),
         Make("Half", Mode::Viseme, {0}, 0.5f)});
  struct Step {
    const char* expression;
    float weight;
    float expected;
  };
  // The steps share one face, so each expected value includes what the earlier steps left: after A
  // returns to 0 only B's 50 remains, and Half then adds 1.0 * 0.5 * 100 to make 100.
  const Step steps[] = {
      {"A", 0.5f, 50.0f},      // one writer
      {"B", 0.5f, 100.0f},     // a second one sums
      {"B", 0.5f, 100.0f},     // the same weight again changes nothing
      {"A", 0.0f, 50.0f},      // taking one back leaves the other
      {"Half", 1.0f, 100.0f},  // blend amount scales the share
      {"B", 0.0f, 50.0f},     {"Half", 0.0f, 0.0f},
  };
  for (const Step& s : steps) {
    expressions->SetVisemeWeight(s.expression, s.weight);
    EXPECT_FLOAT_EQ(W(0), s.expected) << s.expression << " " << s.weight;
  }
}

TEST_F(ExpressionsTest, ShapesReachEveryMeshByName) {
  Start({Make("Open", Mode::Viseme, {2})});
  expressions->SetVisemeWeight("Open", 0.4f);
  EXPECT_FLOAT_EQ(head->GetBlendShapeWeight(2), 40.0f);
  // "AA" is index 2 on the head but 1 on the teeth. Had the index been copied across instead of
  // the name, this shape would stay at 0.
  EXPECT_FLOAT_EQ(teeth->GetBlendShapeWeight(1), 40.0f);
  EXPECT_FLOAT_EQ(teeth->GetBlendShapeWeight(0), 0.0f);
}

TEST_F(ExpressionsTest, MinimumLevelsMoveOnlyByTheirChange) {
  Start({Make("Close", Mode::Viseme, {1})});
  expressions->SetVisemeWeight("Close", 0.2f);  // 20 from an expression underneath
  struct Step {
    float minimum;
    float expected;
  };
  // A new minimum adds its difference from the last one to the current weight: 20 + 30 = 50, the
  // same 30 again adds 0, then 10 - 30 takes it to 30, 0 to 20, and 45 to 65.
  const Step steps[] = {{30, 50}, {30, 50}, {10, 30}, {0, 20}, {45, 65}};
  for (const Step& s : steps) {
    expressions->SetBlendShapeMinimumLevel("Blink_L", s.minimum);
    EXPECT_FLOAT_EQ(W(1), s.expected) << s.minimum;
  }
  // The expression's later writes keep the offset on top.
  expressions->SetVisemeWeight("Close", 0.0f);
  // 65 less the 20 the expression takes back.
  EXPECT_FLOAT_EQ(W(1), 45.0f);
  EXPECT_FLOAT_EQ(expressions->currentMinimumWeights.at("Blink_L"), 45.0f);
  // A shape no mesh has is only remembered.
  expressions->SetBlendShapeMinimumLevel("Nope", 10);
  EXPECT_FLOAT_EQ(W(0) + W(2), 0.0f);
}

TEST_F(ExpressionsTest, NamesAreFoundWithoutCaseButGetExpressionTakesTheArgumentAsGiven) {
  Start({Make("Smile", Mode::Triggered, {0})});
  expressions->Run("SMILE");
  EXPECT_TRUE(expressions->expressions[0].Running);
  // The argument is compared without folding its case, and the name is held in lower case for this
  // lookup, so callers must pass lower case. Run folds the case itself.
  EXPECT_EQ(expressions->GetExpression("SMILE"), nullptr);
  EXPECT_EQ(expressions->GetExpression("smile"), &expressions->expressions[0]);

  expressions->Run("Frown");
  EXPECT_TRUE(log.Contains("Couldn't find expression Frown on character Cook"));
  log.Clear();
  // An empty name is skipped silently, unlike an unknown one, which is logged.
  expressions->SetVisemeWeight("", 1.0f);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ExpressionsTest, TriggeredPlaysOnceThenStops) {
  Start({Make("Smile", Mode::Triggered, {0}, 1.0f, 0.5f)});
  Frames(3, 0.1f);
  EXPECT_FLOAT_EQ(W(0), 0.0f);  // waits to be run
  expressions->Run("Smile");
  Frames(1, 0.1f);
  EXPECT_FLOAT_EQ(W(0), 100.0f);
  // Six frames of 0.1 since Run make 0.6, past the 0.5 duration, so the run has ended and taken
  // its share back.
  Frames(5, 0.1f);
  EXPECT_FALSE(expressions->expressions[0].Running);
  EXPECT_FLOAT_EQ(W(0), 0.0f);
}

TEST_F(ExpressionsTest, RandomStartsByItselfAndWaitsBetweenRuns) {
  Expression blink = Make("Blink", Mode::Random, {1}, 1.0f, 0.2f);
  // Equal bounds take the chance out of the wait, which is then one second.
  blink.minWait = blink.maxWait = 1.0f;
  Start({blink});
  // It started on the face's first frame.
  const Expression& e = expressions->expressions[0];
  ASSERT_TRUE(e.Running);
  Frames(1, 0.1f);
  EXPECT_FLOAT_EQ(W(1), 100.0f);
  Frames(2, 0.1f);  // past its duration: stops and queues the next run a second later
  EXPECT_FALSE(e.Running);
  EXPECT_FLOAT_EQ(W(1), 0.0f);
  const float queued = e.QueuedStartTime;
  float waited = 0;
  // The cap of 3 seconds ends the loop if the expression never starts again, so the test fails
  // instead of hanging.
  while (!e.Running && waited < 3) {
    Frames(1, 0.1f);
    waited += 0.1f;
  }
  EXPECT_TRUE(e.Running);
  // A start can only fall on a frame, so the measured wait may miss the second by about one frame
  // of 0.1.
  EXPECT_NEAR(waited, 1.0f, 0.15f);
  EXPECT_GE(e.StartTime, queued - 1e-4f);
}

TEST_F(ExpressionsTest, LoopingFollowsItsCurveOverAndOver) {
  Expression breathe = Make("Breathe", Mode::Looping, {0}, 1.0f, 1.0f);
  // A rising curve makes the weight depend on the phase. With Make's constant curve the comparison
  // below would pass at any phase.
  breathe.blendShapes[0].curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  Start({breathe});
  EXPECT_TRUE(expressions->expressions[0].Running);
  Frames(1, 0.25f);
  const float first = W(0);
  Frames(4, 0.25f);  // one loop later the same phase
  EXPECT_NEAR(W(0), first, 0.5f);
  // Strictly between the ends, so the match above is not just two readings of 0 or 100.
  EXPECT_GT(first, 0.0f);
  EXPECT_LT(first, 100.0f);
}

// Dividing elapsed time by a zero duration would give infinity or NaN, which must not reach the
// mesh. The constant curve makes 100 the right weight at any phase.
TEST_F(ExpressionsTest, ZeroDurationLoopStaysFinite) {
  Start({Make("Still", Mode::Looping, {0}, 1.0f, 0.0f)});
  Frames(2, 0.1f);
  EXPECT_TRUE(std::isfinite(W(0)));
  EXPECT_FLOAT_EQ(W(0), 100.0f);
}

TEST_F(ExpressionsTest, PermanentBlendGlidesToItsTargetAndBackToRest) {
  Start({Make("Frown", Mode::PermanentBlend, {0})});
  expressions->Run("Frown");
  Frames(10, 0.1f);
  const float rising = W(0);
  EXPECT_GT(rising, 0.0f);
  Frames(80, 0.1f);
  // Nine seconds after Run. The glide closes in on its target, hence the tolerance of 1.
  EXPECT_NEAR(W(0), 100.0f, 1.0f);
  expressions->StopPermanentBlend("Frown");
  Frames(5, 0.1f);
  // Stopping only turns the glide around. Running stays set until the shape is back at rest.
  EXPECT_TRUE(expressions->expressions[0].Running);
  EXPECT_GT(W(0), 1.0f);  // glides, does not jump
  Frames(150, 0.1f);
  EXPECT_FALSE(expressions->expressions[0].Running);
  // Back to rest, but for the rounding of many additive steps.
  EXPECT_NEAR(W(0), 0.0f, 0.01f);
}

TEST_F(ExpressionsTest, UntilResetHoldsZeroAfterItsRunUntilReset) {
  Start({Make("Wince", Mode::UntilReset, {0}, 1.0f, 0.3f)});
  expressions->Run("Wince");
  Frames(1, 0.1f);
  EXPECT_FLOAT_EQ(W(0), 100.0f);
  Frames(5, 0.1f);
  // 0.6 seconds into a 0.3 run the shape is released, yet Running stays set until ResetAll.
  EXPECT_TRUE(expressions->expressions[0].Running);
  EXPECT_FLOAT_EQ(W(0), 0.0f);
  expressions->ResetAll();
  EXPECT_FALSE(expressions->expressions[0].Running);
}

// Run marks a viseme as running but writes no weight; its shapes move through SetVisemeWeight.
TEST_F(ExpressionsTest, VisemeRunDoesNotMoveTheFace) {
  Start({Make("AA", Mode::Viseme, {2})});
  expressions->Run("AA");
  Frames(3, 0.1f);
  EXPECT_TRUE(expressions->expressions[0].Running);
  EXPECT_FLOAT_EQ(W(2), 0.0f);
}

TEST_F(ExpressionsTest, ClearBlendsKeepsContributionsWhileResetOnRunStartsClean) {
  Expression fresh = Make("Fresh", Mode::Triggered, {1});
  fresh.resetBlendsOnRun = true;
  Start({Make("AA", Mode::Viseme, {0}), fresh});
  expressions->SetVisemeWeight("AA", 0.5f);
  // Zeroes the meshes but not the remembered share of 50, which the next write still subtracts.
  expressions->ClearBlends();
  EXPECT_FLOAT_EQ(W(0), 0.0f);
  expressions->SetVisemeWeight("AA", 0.7f);
  EXPECT_FLOAT_EQ(W(0), 20.0f);  // 70 written on top of 0 minus the old 50

  // resetBlendsOnRun also forgets the shares, so the next 0.7 lands in full as 70.
  expressions->Run("Fresh");
  EXPECT_FLOAT_EQ(W(0), 0.0f);
  expressions->SetVisemeWeight("AA", 0.7f);
  EXPECT_FLOAT_EQ(W(0), 70.0f);
}

TEST_F(ExpressionsTest, StartClearsTheFaceAndReportsShapesTheReferenceLacks) {
  head->SetBlendShapeWeight(0, 33.0f);
  Start({Make("Bad", Mode::Viseme, {7})});
  EXPECT_FLOAT_EQ(W(0), 0.0f);
  EXPECT_TRUE(log.Contains("Expression Bad on character Cook uses blend shape 7"));
  log.Clear();
  // The head has three shapes, so index 7 was reported at the start. Later writes skip it without
  // logging each time.
  expressions->SetVisemeWeight("Bad", 1.0f);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ExpressionsTest, SceneFieldsReadMeshesAndExpressions) {
  const engine::TypeInfo* info = engine::TypeRegistry::Find(typeid(Expressions));
  ASSERT_NE(info, nullptr);
  // Feeds the registered setter with JSON as a scene would. A mode may be a name or a number, and
  // 3 is Viseme. An unknown name is logged.
  info->FindField("expressions")
      ->setter(expressions, nlohmann::json::parse(R"([{"expressionName": "Smile",
        "duration": 2, "mode": "PermanentBlend", "minWait": 1, "maxWait": 3,
        "resetBlendsOnRun": true,
        "blendShapes": [{"shapeIndexes": [0, 2], "curve": [[0, 0], [1, 1]], "blendAmount": 0.5}]},
        {"expressionName": "AA", "mode": 3}])"));
  ASSERT_EQ(expressions->expressions.size(), 2u);
  const Expression& smile = expressions->expressions[0];
  EXPECT_EQ(smile.mode, Mode::PermanentBlend);
  EXPECT_FLOAT_EQ(smile.duration, 2.0f);
  EXPECT_FLOAT_EQ(smile.maxWait, 3.0f);
  EXPECT_TRUE(smile.resetBlendsOnRun);
  ASSERT_EQ(smile.blendShapes.size(), 1u);
  EXPECT_EQ(smile.blendShapes[0].shapeIndexes, (std::vector<int>{0, 2}));
  EXPECT_FLOAT_EQ(smile.blendShapes[0].curve.Evaluate(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(smile.blendShapes[0].blendAmount, 0.5f);
  EXPECT_EQ(expressions->expressions[1].mode, Mode::Viseme);

  info->FindField("expressions")
      ->setter(expressions, nlohmann::json::parse(R"([{"expressionName": "X", "mode": "Sulk"}])"));
  EXPECT_TRUE(log.Contains("unknown expression mode"));
}

}  // namespace
}  // namespace Core
