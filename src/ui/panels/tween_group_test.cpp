/*
 * Exercises TweenGroup, then a colour and a rectangle transition, by running frames of 0.01 s and
 * reading the result. The fixture's children log each start in a shared list and its groups count
 * their completions, so a test checks order through the one and endings through the other.
 */
#include "ui/panels/tween_group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/engine_fixture.h"
#include "ui/panels/alpha_tween_transition.h"
#include "ui/panels/graphic_color_transition_animation.h"
#include "ui/panels/rect_transform_tween_transition.h"

namespace Core::Gui {
namespace {

using State = TransitionAnimation::TransitionElementState;
constexpr float kDt = 0.01f;

class TweenGroupTest : public testsupport::EngineTest {
 protected:
  // Tweens are reset ahead of the base teardown, so that none runs on into the next test.
  void TearDown() override {
    engine::Tweens::Reset();
    EngineTest::TearDown();
  }
  AlphaTweenTransition* Child(const std::string& name) {
    engine::SceneObject* o = engine::SceneObject::Create(name);
    o->AddComponent<engine::ui::CanvasGroup>();
    auto* t = o->AddComponent<AlphaTweenTransition>();
    t->ResetToEditorDefaults();
    // With -1, the field's default, the child would loop endlessly and raise its completion event
    // after each pass; one pass gives the group a single completion.
    t->_loopCount = 1;
    t->SetDuration(0.2f);
    t->SetName(name);
    t->OnAnimateIn().AddListener([this, name] { order.push_back(name + " in"); });
    t->OnAnimateOut().AddListener([this, name] { order.push_back(name + " out"); });
    return t;
  }
  TweenGroup* Group(TweenGroup::TweenGroupType type, std::vector<AlphaTweenTransition*> children) {
    engine::SceneObject* o = engine::SceneObject::Create("Group");
    // Kept inactive while it is built, because the group subscribes to its children in Awake and
    // needs the full list by then.
    o->SetActive(false);
    auto* g = o->AddComponent<TweenGroup>();
    g->type = type;
    for (auto* c : children) g->animations.emplace_back(c);
    o->SetActive(true);
    g->OnAnimateInCompleted().AddListener([this] { ++inCompleted; });
    g->OnAnimateOutCompleted().AddListener([this] { ++outCompleted; });
    return g;
  }
  // Adding a half rounds to the nearest frame: 0.25 s gives 25 frames, where plain truncation
  // could lose one to float error.
  static void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f), kDt); }

  std::vector<std::string> order;
  int inCompleted = 0;
  int outCompleted = 0;
};

TEST_F(TweenGroupTest, SerialRunsInListOrderInAndInReverseOut) {
  TweenGroup* g = Group(TweenGroup::TweenGroupType::Serial, {Child("A"), Child("B"), Child("C")});
  g->AnimateIn();
  EXPECT_EQ(g->TransitionState(), State::TransitionIn);
  // Each child takes 0.2 s, so at 0.25 s A is done, B is under way and C has not started.
  Seconds(0.25f);
  EXPECT_EQ(order, (std::vector<std::string>{"A in", "B in"}));
  // Brings the total to 0.75 s, beyond the 0.6 s that three passes need.
  Seconds(0.5f);
  EXPECT_EQ(inCompleted, 1);
  EXPECT_EQ(g->TransitionState(), State::IdleSecondary);
  order.clear();
  g->AnimateOut();
  Seconds(0.7f);
  EXPECT_EQ(order, (std::vector<std::string>{"C out", "B out", "A out"}));
  EXPECT_EQ(outCompleted, 1);
  EXPECT_FALSE(g->IsAnimating());
}

TEST_F(TweenGroupTest, ParallelStartsAllAndCompletesWithTheLast) {
  AlphaTweenTransition* slow = Child("Slow");
  slow->SetDuration(0.5f);
  TweenGroup* g = Group(TweenGroup::TweenGroupType::Parallel, {Child("A"), slow});
  g->AnimateIn();
  // Checked before any frame runs: both children start inside the AnimateIn call itself.
  EXPECT_EQ(order, (std::vector<std::string>{"A in", "Slow in"}));
  // At 0.3 s A has finished its 0.2 s but Slow still needs 0.5 s, so the group has one completion
  // of two; at 0.6 s it has both.
  Seconds(0.3f);
  EXPECT_EQ(inCompleted, 0);
  Seconds(0.3f);
  EXPECT_EQ(inCompleted, 1);
  EXPECT_EQ(g->TransitionState(), State::IdleSecondary);
}

TEST_F(TweenGroupTest, AnEmptyGroupStartsNothingAndNeverCompletes) {
  TweenGroup* g = Group(TweenGroup::TweenGroupType::Serial, {});
  int started = 0;
  g->OnAnimateIn().AddListener([&] { ++started; });
  g->AnimateIn();
  Seconds(0.5f);
  // The group raises its start event before it looks at the list, so listeners hear of a run that
  // has no child to start.
  EXPECT_EQ(started, 1);
  EXPECT_EQ(inCompleted, 0);
}

TEST_F(TweenGroupTest, ADestroyedChildIsPassedOver) {
  AlphaTweenTransition* b = Child("B");
  TweenGroup* g = Group(TweenGroup::TweenGroupType::Serial, {Child("A"), b, Child("C")});
  // B goes after the group has subscribed to it, leaving a dead reference in the middle: when A
  // completes, the index must pass from 0 over 1 to 2.
  engine::DestroyImmediate(&b->Owner());
  g->AnimateIn();
  // Enough for the two remaining passes of 0.2 s each.
  Seconds(0.5f);
  EXPECT_EQ(order, (std::vector<std::string>{"A in", "C in"}));
  EXPECT_EQ(inCompleted, 1);
}

TEST_F(TweenGroupTest, ColourTransitionTintsItsGraphicAndResets) {
  engine::SceneObject* o = engine::SceneObject::Create("Tint");
  o->SetActive(false);
  auto* image = o->AddComponent<engine::ui::Image>();
  auto* tint = o->AddComponent<GraphicColorTransitionAnimation>();
  tint->_startValue = engine::Color(1, 1, 1, 1);
  tint->_endValue = engine::Color(1, 0, 0, 1);
  tint->_loopCount = 1;
  o->SetActive(true);
  tint->AnimateIn();
  EXPECT_EQ(image->color(), engine::Color(1, 1, 1, 1));
  Seconds(0.6f);
  EXPECT_EQ(image->color(), engine::Color(1, 0, 0, 1));
  // Blue is set only to be discarded: ResetColors must bring back the red end value, and the image
  // must still show red.
  tint->SetEndValue(engine::Color(0, 0, 1, 1));
  tint->ResetColors();
  EXPECT_EQ(tint->EndValue(), engine::Color(1, 0, 0, 1));
  EXPECT_EQ(image->color(), engine::Color(1, 0, 0, 1));
}

TEST_F(TweenGroupTest, RectangleTransitionMovesToTheReferencePose) {
  auto* target = engine::ui::RectTransform::Create("Moving");
  auto* from = engine::ui::RectTransform::Create("From");
  auto* to = engine::ui::RectTransform::Create("To");
  from->SetAnchoredPosition({0, 0});
  from->SetSizeDelta({10, 10});
  to->SetAnchoredPosition({100, 50});
  to->SetSizeDelta({30, 20});
  auto* move = target->Owner().AddComponent<RectTransformTweenTransition>();
  move->_startValue = from;
  move->_endValue = to;
  move->_loopCount = 1;
  move->AnimateIn();
  // The target takes the start pose at once, before a frame has run.
  EXPECT_EQ(target->anchoredPosition(), engine::Vector2(0, 0));
  Seconds(0.6f);
  EXPECT_EQ(target->anchoredPosition(), engine::Vector2(100, 50));
  EXPECT_EQ(target->sizeDelta(), engine::Vector2(30, 20));
  // Stopping puts the target back at the start reference's position, even though the move had
  // already finished.
  move->StopAnimating();
  EXPECT_EQ(target->anchoredPosition(), engine::Vector2(0, 0));
  move->_startValue = {};
  move->StopAnimating();  // no start reference: stays
  EXPECT_EQ(target->anchoredPosition(), engine::Vector2(0, 0));
}

}  // namespace
}  // namespace Core::Gui
