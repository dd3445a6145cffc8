/*
 * Checks the float and integer value animations, and the rect transform wrapper that can feed
 * them, by running tweens in fixed steps of a hundredth of a second. A test sets a target or a
 * current value, advances the clock and compares the value, the raised events and the log. Fixed
 * steps make the expected midpoints simple arithmetic, with tolerances of a frame or two.
 */
#include "ui/panels/float_value_animation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/engine_fixture.h"
#include "ui/panels/int_value_animation.h"
#include "ui/panels/rect_transform_wrapper.h"

namespace Core::Gui {
namespace {

constexpr float kDt = 0.01f;

class ValueAnimationTest : public testsupport::EngineTest {
 protected:
  // Tweens are reset before the engine goes down because a test may leave one running, as the
  // endless loop in the skip test does.
  void TearDown() override {
    engine::Tweens::Reset();
    EngineTest::TearDown();
  }
  // Adding 0.5 before the cut to int rounds to the nearest frame, so a quotient that lands just
  // under a whole number, such as 109.99999 for 1.1 s, still gives 110 frames.
  static void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f), kDt); }
};

// Going from 0 to 10 in 1 s spans about 100 frames, far more than there are whole numbers on the
// way, so most frames must raise nothing.
TEST_F(ValueAnimationTest, AnIntegerCountsInWholeStepsRaisingEachOnce) {
  auto* counter = engine::SceneObject::Create("Counter")->AddComponent<IntValueAnimation>();
  counter->SetDuration(1);
  std::vector<int> seen;
  counter->OnAnimate().AddListener([&](int v) { seen.push_back(v); });
  counter->SetTargetValue(10);
  Seconds(1.1f);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 10);
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i], seen[i - 1]);
  EXPECT_FALSE(counter->ActiveTween().IsActive());  // cleared once the tween is done
  counter->SetCurrentValue(10);                     // equal: nothing raised
  EXPECT_EQ(seen.back(), 10);
  // The count is taken while the value is already 10, so setting 10 again has to leave it
  // unchanged.
  const std::size_t count = seen.size();
  counter->SetCurrentValue(10);
  EXPECT_EQ(seen.size(), count);
}

// The values follow a straight line from 0: half of 50 is 25, then one frame towards 80 gives 0.8,
// and half a second more gives about 40. Carrying on from 25 would miss both later checks.
TEST_F(ValueAnimationTest, ANewTargetMidwayRestartsFromTheStartOverTheFullDuration) {
  auto* value = engine::SceneObject::Create("Value")->AddComponent<FloatValueAnimation>();
  value->SetDuration(1);
  value->SetTargetValue(50.0f);
  Seconds(0.5f);
  EXPECT_NEAR(value->CurrentValue(), 25, 1);
  value->SetTargetValue(80.0f);
  Frames(1, kDt);
  EXPECT_NEAR(value->CurrentValue(), 0.8f, 0.5f);  // back near where the tween began
  Seconds(0.5f);
  EXPECT_NEAR(value->CurrentValue(), 40, 1.5f);
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(value->CurrentValue(), 80);
}

TEST_F(ValueAnimationTest, SkipJumpsToTheEndAndStopStaysPut) {
  auto* value = engine::SceneObject::Create("Value")->AddComponent<FloatValueAnimation>();
  value->SetTargetValue(10.0f);
  Seconds(0.2f);
  value->SkipAnimation();
  EXPECT_FLOAT_EQ(value->CurrentValue(), 10);
  EXPECT_FALSE(value->ActiveTween().IsActive());

  value->SetTargetValue(20.0f);
  Seconds(0.25f);
  value->StopAnimation();
  const float stopped = value->CurrentValue();
  // Had the tween only been hidden and not stopped, these 50 frames would move the value.
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(value->CurrentValue(), stopped);

  // A loop count of -1 makes the tween endless, so there is no final value to jump to.
  value->_loopCount = -1;
  value->SetTargetValue(30.0f);
  Seconds(0.1f);
  value->SkipAnimation();  // an endless tween ignores it
  EXPECT_TRUE(value->ActiveTween().IsActive());
}

// A number in text is parsed and a double is narrowed to float. Unreadable text throws, while a
// value of an unrelated type is only logged. Whatever is refused leaves the last good target, 7,
// in place.
TEST_F(ValueAnimationTest, UntypedTargetsAreConvertedOrRefused) {
  auto* value = engine::SceneObject::Create("Value")->AddComponent<FloatValueAnimation>();
  value->SetTargetValue(engine::Value(std::string("2.5")));
  EXPECT_FLOAT_EQ(value->TargetValue(), 2.5f);
  value->SetTargetValue(engine::Value(7.0));
  EXPECT_FLOAT_EQ(value->TargetValue(), 7.0f);
  EXPECT_THROW(value->SetTargetValue(engine::Value(std::string("many"))), ValueFormatException);
  EXPECT_FLOAT_EQ(value->TargetValue(), 7.0f);
  value->SetTargetValue(engine::Value(engine::Color(1, 0, 0, 1)));
  EXPECT_TRUE(log.Contains("is not a boxed Single"));
  EXPECT_TRUE(log.Contains("Boxed Info: UnderlyingSystemType"));
  value->SetTargetValue(engine::Value());  // none: refused, not fatal
  EXPECT_FLOAT_EQ(value->TargetValue(), 7.0f);
}

// Setting the current value directly raises both events without a tween. The text form drops
// needless decimals, so 3 becomes "3" and not "3.0".
TEST_F(ValueAnimationTest, TheTextEventCarriesTheSameValues) {
  auto* value = engine::SceneObject::Create("Value")->AddComponent<FloatValueAnimation>();
  value->_useStringConverter = true;
  std::vector<float> numbers;
  std::vector<std::string> texts;
  value->OnAnimate().AddListener([&](float v) { numbers.push_back(v); });
  value->_stringConverter.Event().AddListener([&](std::string t) { texts.push_back(t); });
  value->SetCurrentValue(2.5f);
  value->SetCurrentValue(3);
  EXPECT_EQ(numbers, (std::vector<float>{2.5f, 3}));
  EXPECT_EQ(texts, (std::vector<std::string>{"2.5", "3"}));
}

TEST_F(ValueAnimationTest, TheInitialValueIsFetchedOnceThroughItsEvent) {
  auto* rect = engine::ui::RectTransform::Create("Scaled");
  rect->GetTransform().SetLocalScale({1.5f, 1, 1});
  auto* wrapper = rect->Owner().AddComponent<RectTransformWrapper>();
  auto* value = rect->Owner().AddComponent<FloatValueAnimation>();
  value->initializer = std::make_shared<FloatValueAnimation::FloatInitializer>();
  value->initializer->useDelegate = true;
  // The listener answers through the callback it is handed, here with the wrapper's x scale of
  // 1.5.
  value->initializer->floatDelegate.AddListener(
      [wrapper](std::function<void(float)> get) { wrapper->GetScaleX(get); });
  EXPECT_FLOAT_EQ(value->InitialValue(), 1.5f);
  EXPECT_TRUE(log.Contains("VALUE FETCHED:1.5"));
  // Changing the source to 3 after the first read shows that the event is not asked again.
  wrapper->SetScaleXProperty(3);
  EXPECT_FLOAT_EQ(value->InitialValue(), 1.5f);  // locked at the first read
}

TEST_F(ValueAnimationTest, IntInitialValueAndStartEvents) {
  engine::SceneObject* object = engine::SceneObject::Create("Counter");
  auto* counter = object->AddComponent<IntValueAnimation>();
  counter->invokeOnStart = true;
  counter->initialValue = 4;
  std::vector<int> seen;
  counter->OnAnimate().AddListener([&](int v) { seen.push_back(v); });
  Frames(1);
  // The start event carries the current value, still 0, although 4 is stored as the initial one.
  EXPECT_EQ(seen, std::vector<int>{0});  // the stored value is not applied at start
  // With no tween running, a new initial value becomes the current value at once.
  counter->SetInitialValue(6);
  EXPECT_EQ(counter->CurrentValue(), 6);
}

// Starting from a tilt of 40 degrees about x shows that setting z replaces the whole rotation and
// does not add to it.
TEST_F(ValueAnimationTest, WrapperRotationIsAPureTurnAboutZ) {
  auto* rect = engine::ui::RectTransform::Create("Turned");
  rect->GetTransform().SetRotation(engine::QuaternionFromEuler({40, 0, 0}));
  auto* wrapper = rect->Owner().AddComponent<RectTransformWrapper>();
  wrapper->SetRotationZ(30);
  const engine::Vector3 euler = rect->GetTransform().eulerAngles();
  EXPECT_NEAR(euler.x, 0, 1e-3f);
  EXPECT_NEAR(euler.z, 30, 1e-3f);
  wrapper->SetRotationZ(-30);
  // Angles read back within a full positive turn, so -30 comes out as 330.
  EXPECT_NEAR(wrapper->RotationZ(), 330, 1e-3f);
  // The uniform scale covers x and y only; z keeps its 1 until it is set by itself.
  wrapper->SetUniformScaleXY(2);
  EXPECT_EQ(rect->GetTransform().localScale(), engine::Vector3(2, 2, 1));
  wrapper->SetScaleZProperty(5);
  EXPECT_FLOAT_EQ(wrapper->ScaleZ(), 5);
  EXPECT_FLOAT_EQ(wrapper->ScaleY(), 2);
}

}  // namespace
}  // namespace Core::Gui
