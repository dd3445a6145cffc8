/*
 * Drives the queue animator with a real alpha fade and frames stepped by hand, and checks that
 * contents are shown one after another, that clearing an idle queue changes nothing, and that a
 * destroyed view ends the showing. The fixture puts the fade, its controller and a recording view
 * on one scene object and hands the view to the animator together with a separate owner. The tests
 * then act on the animator and read back its state, the view's flags and the contents' counters.
 * Simulated time passes only through Seconds, so nothing changes between two checks unless a test
 * calls something.
 */
#include "ui/widgets/ui_element_queue_animator.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "tests/support/engine_fixture.h"
#include "ui/panels/alpha_tween_transition.h"

namespace Core::Gui {
namespace {

// A tooltip view that records what the animator tells it about its arrow.
class RecordingView : public ToolTipTransitionedView {
 public:
  void SetArrowIndicatorData(const ArrowIndicatorData&) override { ++arrowData; }
  void SetToolTipArrowActive(bool active) override { arrowActive = active; }
  int arrowData = 0;
  bool arrowActive = true;
};

// A content with its own hide request and display time.
class Content : public ITransitonedViewContentTooltipArrowable {
 public:
  // Zero makes a content without a timeout: it stays up until it is asked to hide.
  explicit Content(float displayTime) : displayTime_(displayTime) {}
  const ArrowIndicatorData* GetArrowIndicatorData() const override { return nullptr; }
  std::string Body() const override { return "body"; }
  bool CharmAnimationOnShow() const override { return false; }
  float DisplayTime() const override { return displayTime_; }
  std::function<void()> OnBecameHiddenCallback() const override { return nullptr; }
  std::function<void()> OnBecameVisibleCallback() const override {
    // Captures this, so the content must outlive the returned callback.
    return [this] { ++becameVisible; };
  }
  SceneEvent<>* OnHideEvent() override { return &hide; }
  std::string Title() const override { return "title"; }

  SceneEvent<> hide;
  // Mutable because the callback is built in a const method and so sees the content as const.
  mutable int becameVisible = 0;

 private:
  float displayTime_;
};

using Animator = UIElementQueueAnimator<RecordingView, Content>;

class UIElementQueueAnimatorTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    object = engine::SceneObject::Create("Tooltip");
    object->AddComponent<engine::ui::CanvasGroup>();
    auto* fade = object->AddComponent<AlphaTweenTransition>();
    fade->ResetToEditorDefaults();
    // Set after the reset, so that the defaults cannot overwrite it.
    fade->_loopCount = 1;
    auto* controller = object->AddComponent<TransitionAnimationController>();
    controller->transitionAnimations = {fade};
    controller->deactivateWhenAnimatedOut = false;
    view = object->AddComponent<RecordingView>();
    owner = engine::SceneObject::Create("Owner")->AddComponent<engine::Component>();
    animator = std::make_unique<Animator>(owner, view);
  }
  void TearDown() override {
    // The animator goes first, while the owner and the view it was given still exist.
    animator.reset();
    engine::Tweens::Reset();
    EngineTest::TearDown();
  }
  // Rounds to the nearest whole number of 0.05 s frames: 1 s gives 20 frames and 0.1 s gives 2.
  static void Seconds(float s) { Frames(static_cast<int>(s / 0.05f + 0.5f), 0.05f); }

  engine::SceneObject* object = nullptr;
  RecordingView* view = nullptr;
  engine::Component* owner = nullptr;
  std::unique_ptr<Animator> animator;
};

TEST_F(UIElementQueueAnimatorTest, ASecondContentWaitsAndAnUntimedFirstIsAskedToMakeWay) {
  auto first = std::make_shared<Content>(0);
  auto second = std::make_shared<Content>(1);
  int firstAskedToHide = 0;
  first->hide.AddListener([&] { ++firstAskedToHide; });
  animator->ShowElement(first);
  EXPECT_TRUE(animator->IsShowingElement());
  EXPECT_FALSE(view->arrowActive);  // no arrow data: the arrow is switched off
  Seconds(1);                       // fully shown
  EXPECT_EQ(first->becameVisible, 1);
  animator->ShowElement(second);
  EXPECT_EQ(animator->QueuedCount(), 1u);
  EXPECT_EQ(firstAskedToHide, 1);
  Seconds(3);  // the first goes out, then the second comes in and times out
  EXPECT_EQ(animator->QueuedCount(), 0u);
  EXPECT_GE(second->becameVisible, 1);
  // Well beyond the second content's display time of 1 s, so its way out has ended too.
  Seconds(3);
  EXPECT_FALSE(animator->IsShowingElement());
}

TEST_F(UIElementQueueAnimatorTest, ClearingWhileIdleDoesNothing) {
  animator->HideCurrentAndClearQueue();
  EXPECT_FALSE(animator->IsShowingElement());
  EXPECT_EQ(animator->QueuedCount(), 0u);
}

TEST_F(UIElementQueueAnimatorTest, AViewDestroyedMidAnimationDoesNotHoldTheQueue) {
  animator->ShowElement(std::make_shared<Content>(0));
  Seconds(0.1f);
  // Destroyed at once and not at the end of a frame, so the next ShowElement already meets a
  // missing view.
  engine::DestroyImmediate(object);
  animator->ShowElement(std::make_shared<Content>(1));
  EXPECT_FALSE(animator->IsShowingElement());
  // The new content is dropped rather than queued, as no view is left to show it.
  EXPECT_EQ(animator->QueuedCount(), 0u);
  EXPECT_TRUE(log.Contains("The view of the queue is gone"));
}

}  // namespace
}  // namespace Core::Gui
