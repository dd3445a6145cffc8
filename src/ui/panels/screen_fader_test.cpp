/*
 * Drives a real fader on an overlay built in code and checks its callbacks, durations and pointer
 * blocking over simulated time. Each test begins with the overlay from SetUp, asks for fades,
 * moves a fixed-step clock on with Seconds and then compares the names recorded in calls with the
 * expected order. The waits leave a margin around the fade lengths, so the checks do not hang on
 * the exact frame of a completion.
 */
#include "ui/panels/screen_fader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "tests/support/ui_test_scene.h"
#include "ui/panels/alpha_tween_transition.h"
#include "ui/panels/graphic_color_transition_animation.h"
#include "ui/panels/transition_animation_controller.h"

namespace Core::Gui::Transitions {
namespace {

using testing_support::UiBuilder;
constexpr float kDt = 0.01f;

// The overlay as a scene would have it: image, canvas group, the two transitions (one pass each,
// 0.5 s) and the controller on one object under a canvas, the fader added last.
class ScreenFaderTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::ui::Image& image = UiBuilder::Image("Overlay", UiBuilder::Canvas().Owner());
    overlay = &image.Owner();
    group = overlay->AddComponent<engine::ui::CanvasGroup>();
    auto* alpha = overlay->AddComponent<AlphaTweenTransition>();
    alpha->_startValue = 0;
    alpha->_endValue = 1;
    alpha->_loopCount = 1;
    alpha->_duration = 0.5f;
    auto* color = overlay->AddComponent<GraphicColorTransitionAnimation>();
    color->_startValue = engine::Color(0, 0, 0, 1);
    color->_endValue = engine::Color(0, 0, 0, 1);
    color->_loopCount = 1;
    color->_duration = 0.5f;
    // The overlay stays active while clear; the fader's start lists both transitions.
    overlay->AddComponent<TransitionAnimationController>()->SetDeactivateWhenAnimatedOut(false);
    fader = overlay->AddComponent<ScreenFader>();
    // One frame lets the fader's OnStart run, so that the tests find it configured.
    Frames(1, kDt);
  }
  // Adding 0.5 rounds to the nearest frame count. Without it a quotient just under 70, which 0.7f
  // / 0.01f may give in floating point, would be cut to 69.
  static void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f), kDt); }

  engine::SceneObject* overlay = nullptr;
  engine::ui::CanvasGroup* group = nullptr;
  ScreenFader* fader = nullptr;
  std::vector<std::string> calls;
};

TEST_F(ScreenFaderTest, StartsClearAndRunsEveryCallbackQueuedForAFadeOnceInOrder) {
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_FALSE(group->blocksRaycasts);
  EXPECT_FLOAT_EQ(fader->DefaultFadeDuration(), 0.5f);
  fader->FadeOut([this] { calls.push_back("first"); });
  EXPECT_TRUE(group->blocksRaycasts) << "the overlay blocks from the start of a fade-out";
  Seconds(0.2f);
  // This request arrives 0.2 s into a 0.5 s fade. The 0.7 s that follow would cover a whole fade
  // counted from here, so both callbacks are due by then.
  fader->FadeOut([this] { calls.push_back("second"); });
  Seconds(0.7f);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  EXPECT_TRUE(group->blocksRaycasts) << "and after it";
  fader->FadeIn([this] { calls.push_back("in"); });
  EXPECT_FALSE(group->blocksRaycasts);
  Seconds(0.7f);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "in"}));
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
}

TEST_F(ScreenFaderTest, AFadesOwnDurationLastsForItAloneThenTheDefaultReturns) {
  fader->FadeOut(0.0001f);
  Seconds(0.1f);
  // The very short fade-out has completed by now and restored 0.5 s, so the 2 s set here belong to
  // this fade. The checks fall 1.5 s and 2.1 s after its start.
  fader->FadeIn(2.0f, [this] { calls.push_back("in"); });
  EXPECT_FLOAT_EQ(fader->FadeDuration(), 2.0f);
  Seconds(1.5f);
  EXPECT_TRUE(calls.empty()) << "still fading";
  Seconds(0.6f);
  EXPECT_EQ(calls, (std::vector<std::string>{"in"}));
  EXPECT_FLOAT_EQ(fader->FadeDuration(), 0.5f);
}

TEST_F(ScreenFaderTest, FadeOutInWaitsTheBlackoutBetweenItsTwoFades) {
  struct Case {
    float blackout;
    float fadedInBy;  // seconds after the faded-out callback
  };
  for (const Case& c : {Case{0, 0.6f}, Case{1, 1.6f}}) {
    SCOPED_TRACE(c.blackout);
    calls.clear();
    fader->FadeOutIn(
        0.3f, 0.5f, c.blackout, [this] { calls.push_back("out"); },
        [this] { calls.push_back("in"); });
    Seconds(0.4f);
    ASSERT_EQ(calls, (std::vector<std::string>{"out"}));
    // With no blackout this check falls at 0.4 + 0.4 = 0.8 s from the start, with a blackout of 1
    // s at 0.4 + 1.4 = 1.8 s. The last check comes 0.3 s later in both cases.
    Seconds(c.fadedInBy - 0.2f);
    EXPECT_EQ(calls, (std::vector<std::string>{"out"})) << "not yet faded in";
    Seconds(0.3f);
    EXPECT_EQ(calls, (std::vector<std::string>{"out", "in"}));
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  }
}

TEST_F(ScreenFaderTest, ACallbackQueuedDuringTheFlushWaitsForTheNextCompletion) {
  fader->FadeOut([this] {
    calls.push_back("first");
    // Queued while the fade-out queue is being flushed, so it misses that round. The fade-in
    // further down empties the other queue, and the fade-out after it runs this callback.
    fader->FadeOut([this] { calls.push_back("queued meanwhile"); });
  });
  Seconds(0.7f);
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  fader->FadeIn();
  Seconds(0.7f);
  fader->FadeOut();
  Seconds(0.7f);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "queued meanwhile"}));
}

TEST_F(ScreenFaderTest, AFaderAddedOutsideACanvasIsReportedWhenResetInTheEditor) {
  engine::SceneObject* loose = engine::SceneObject::Create("Loose");
  loose->AddComponent<engine::ui::CanvasGroup>();
  auto* alpha = loose->AddComponent<AlphaTweenTransition>();
  loose->AddComponent<TransitionAnimationController>();
  auto* other = loose->AddComponent<ScreenFader>();
  other->ResetInEditor();
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "INVALID PLACEMENT, THIS OBJECT MUST BE PLACED UNDER A CANVAS"),
            1);
  EXPECT_FLOAT_EQ(alpha->OutDelay(), 0.2f);
  // The fixture's fader does sit under a canvas, so resetting it adds no error and the count stays
  // at 1.
  fader->ResetInEditor();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "INVALID PLACEMENT"), 1);
}

}  // namespace
}  // namespace Core::Gui::Transitions
