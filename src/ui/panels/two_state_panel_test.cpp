/*
 * Steps a two-layout panel through shows, hides, toggles and interruptions, and checks its layout,
 * state, callbacks and canvas group. The fixture puts the start layout at y -100 and the end
 * layout at y 100, so the height of the box tells how far a transition has come. Settings are
 * changed before Init, transitions are requested after it, and the tests then step frames by hand.
 * The last test puts three panels under one supervisor and compares its blocker count with the
 * panels' own states after every random step.
 */
#include "ui/panels/two_state_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/ui_test_scene.h"
#include "ui/panels/material_ui_easings.h"
#include "ui/panels/panel_supervisor.h"

namespace Core::Gui::PanelSupervision {
namespace {

using Core::Gui::Animation::Easing;
using Core::Gui::Animation::MaterialEasing;
using Core::Gui::Animation::RectTransformData;
using engine::Vector2;
using engine::Vector3;
using testing_support::UiBuilder;

// The 200-unit trip between the layouts, run linearly over the fixture's 0.5 s, moves 4 units a
// frame at this step.
constexpr float kDt = 1.0f / 100.0f;

class TwoStatePanelTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    auto& canvas = UiBuilder::Canvas();
    parent_ = &UiBuilder::Rect("Parent", canvas.Owner(), {0, 0}, {400, 200});
    rect_ = &UiBuilder::Rect("Box", parent_->Owner(), {0, 0}, {100, 50});
    group_ = rect_->Owner().AddComponent<engine::ui::CanvasGroup>();
    panel_ = rect_->Owner().AddComponent<TwoStatePanel>();
    panel_->startRectData = Layout({0, -100, 0}, {10, 10});
    panel_->endRectData = Layout({0, 100, 0}, {100, 50});
    panel_->easeType = Easing::Linear;
    panel_->transitionDuration = 0.5f;
  }
  void TearDown() override {
    // Clears the tweens before the base class takes the scene down, so none started here carries
    // over into the next test.
    engine::Tweens::Reset();
    UiTest::TearDown();
  }
  static std::shared_ptr<RectTransformData> Layout(Vector3 position, Vector2 size) {
    // The three leading pairs are the same centred value and the rotation is fixed, so the two
    // layouts differ in position and size alone.
    return RectTransformData::Create({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position,
                                     engine::Quaternion(1, 0, 0, 0));
  }
  float Y() const { return rect_->anchoredPosition3D().y; }
  // Adding one half before the cast rounds to the nearest frame. Without it a quotient such as
  // 0.35 / 0.01 could land just under 35 and lose a frame.
  static void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f), kDt); }

  engine::ui::RectTransform* parent_ = nullptr;
  engine::ui::RectTransform* rect_ = nullptr;
  engine::ui::CanvasGroup* group_ = nullptr;
  TwoStatePanel* panel_ = nullptr;
};

TEST_F(TwoStatePanelTest, InitRestsOnTheStartLayoutHiddenAndInactive) {
  // No frame is stepped in this test: Init must place the box and switch its object off by itself.
  panel_->Init();
  EXPECT_EQ(panel_->State(), TransitionState::Hidden);
  EXPECT_FLOAT_EQ(Y(), -100);
  EXPECT_EQ(rect_->sizeDelta(), Vector2(10, 10));
  EXPECT_FALSE(rect_->Owner().activeSelf());
}

TEST_F(TwoStatePanelTest, ShowTweensToTheEndLayoutAndHideBack) {
  panel_->Init();
  std::vector<std::string> order;
  panel_->Events().OnShowStart().AddListener([&] { order.push_back("showStart"); });
  panel_->Events().OnShowComplete().AddListener([&] { order.push_back("showComplete"); });
  // The empty optional selects the panel's own transitionDuration, 0.5 s here.
  panel_->Show([&] { order.push_back("callback"); }, std::optional<float>());
  EXPECT_TRUE(rect_->Owner().activeSelf());
  EXPECT_EQ(panel_->State(), TransitionState::ShowTransition);
  Seconds(0.25f);
  // Half of 0.5 s on a linear ease is the midpoint of -100 and 100. The tolerance of 3 is less
  // than one frame of travel.
  EXPECT_NEAR(Y(), 0, 3);
  // Brings the total to 0.55 s, just past the duration, so the end layout must now be met exactly.
  Seconds(0.3f);
  EXPECT_EQ(panel_->State(), TransitionState::Shown);
  EXPECT_FLOAT_EQ(Y(), 100);
  EXPECT_EQ(rect_->sizeDelta(), Vector2(100, 50));
  EXPECT_EQ(order, (std::vector<std::string>{"showStart", "showComplete", "callback"}));

  // The explicit 0.2 s has to win over the panel's 0.5 s, or the hide would still be running after
  // the 0.25 s below.
  panel_->Hide(nullptr, std::optional<float>(0.2f));
  Seconds(0.25f);
  EXPECT_EQ(panel_->State(), TransitionState::Hidden);
  EXPECT_FLOAT_EQ(Y(), -100);
  EXPECT_FALSE(rect_->Owner().activeSelf());
}

TEST_F(TwoStatePanelTest, RequestsTowardsWhereThePanelIsCompleteAtOnce) {
  panel_->Init();
  int done = 0;
  // The panel already rests hidden, so the callback has to run inside the call, with no frame
  // stepped.
  panel_->Hide([&] { ++done; }, std::optional<float>());
  EXPECT_EQ(done, 1);
  // The overload with true goes to the shown state immediately, which makes the next Show another
  // request for the current state.
  panel_->Show(nullptr, true);
  panel_->Show([&] { ++done; }, std::optional<float>());
  EXPECT_EQ(done, 2);
  EXPECT_EQ(panel_->State(), TransitionState::Shown);
}

TEST_F(TwoStatePanelTest, AShowInterruptingAHideRunsForThePartAlreadyDone) {
  panel_->Init();
  panel_->Show(nullptr, true);
  panel_->Hide(nullptr, std::optional<float>(1.0f));
  Seconds(0.4f);
  const float atInterrupt = Y();
  // After 0.4 s of a 1 s hide the box has covered 80 of its 200 units, so it stands near y 20.
  EXPECT_NEAR(atInterrupt, 100 - 0.4f * 200, 3);
  bool shown = false;
  // Only those 80 units are left to travel back, so the show needs 0.4 s of the 1 s it is given.
  // The checks at 0.35 s and 0.45 s lie on either side of that, and a full-length show would fail
  // the second one.
  panel_->Show([&] { shown = true; }, std::optional<float>(1.0f));
  EXPECT_EQ(panel_->State(), TransitionState::ShowTransition);
  Seconds(0.35f);
  EXPECT_FALSE(shown);
  Seconds(0.1f);  // 0.4 of the duration
  EXPECT_TRUE(shown);
  EXPECT_FLOAT_EQ(Y(), 100);
}

TEST_F(TwoStatePanelTest, TheFadeIsPartOfTheSequence) {
  panel_->tweenFadeSettings.useTransitionFade = true;
  panel_->tweenFadeSettings.fadeDelayFactorIn = 0.5f;
  // The fade starts after 0.5 * 0.375 = 0.1875 s and is expected to last another 0.375 s, so the
  // sequence ends near 0.5625 s. The checks at 0.18, 0.54 and 0.58 s are placed around those two
  // moments.
  panel_->transitionDuration = 0.375f;
  panel_->Init();
  EXPECT_FLOAT_EQ(group_->alpha, 0);
  bool shown = false;
  panel_->Show([&] { shown = true; }, std::optional<float>());
  Seconds(0.18f);
  EXPECT_FLOAT_EQ(group_->alpha, 0);  // the fade waits for its delay
  Seconds(0.36f);
  EXPECT_FALSE(shown);  // 0.54 s: the movement is done, the fade is not
  Seconds(0.04f);
  EXPECT_TRUE(shown);
  EXPECT_FLOAT_EQ(group_->alpha, 1);
}

TEST_F(TwoStatePanelTest, EasingsPerDirection) {
  struct Case {
    bool material;
    float showHalf;  // fraction of the way at half time
    float hideHalf;
  };
  // With material easing a show follows Deceleration and a hide follows Sharp. Sampling the curves
  // at 0.5 of a length of 1 gives the expected fractions, so no curve value is written out here.
  const float decel = Animation::MaterialUiEasings::Deceleration(0.5f, 1, 0, 0);
  const float sharp = Animation::MaterialUiEasings::Sharp(0.5f, 1, 0, 0);
  for (const Case& c : {Case{false, 0.5f, 0.5f}, Case{true, decel, sharp}}) {
    SCOPED_TRACE(c.material);
    panel_->useMaterialEasing = c.material;
    // Init runs again for each case on the same panel, which the previous case left hidden.
    panel_->Init();
    panel_->Show(nullptr, std::optional<float>(1.0f));
    Seconds(0.5f);
    // Maps y from -100..100 to the fraction travelled: y 0 gives 100 / 200 = 0.5. The hide below
    // measures from the other end.
    EXPECT_NEAR((Y() + 100) / 200, c.showHalf, 0.02f);
    // 0.5 + 0.6 s exceeds the 1 s duration, so the hide starts from a settled panel and not from
    // an interrupted show.
    Seconds(0.6f);
    panel_->Hide(nullptr, std::optional<float>(1.0f));
    Seconds(0.5f);
    EXPECT_NEAR((100 - Y()) / 200, c.hideHalf, 0.02f);
    Seconds(0.6f);
    EXPECT_EQ(panel_->State(), TransitionState::Hidden);
  }
}

TEST_F(TwoStatePanelTest, ToggleReversesAHide) {
  panel_->Init();
  panel_->Show(nullptr, true);
  panel_->Hide(nullptr, std::optional<float>());
  // No frame has passed since Hide, so the panel is still in its hide transition. Toggle must
  // reverse the direction of travel, not wait for a resting state.
  panel_->Toggle();
  EXPECT_EQ(panel_->State(), TransitionState::ShowTransition);
  panel_->Toggle();
  EXPECT_EQ(panel_->State(), TransitionState::HideTransition);
}

TEST_F(TwoStatePanelTest, AHiddenPanelStaysNonInteractableUntilTheNextShowCompletes) {
  // Both flags start out true, so the false values checked later can only come from the hide.
  group_->interactable = true;
  group_->blocksRaycasts = true;
  panel_->Init();
  panel_->Show(nullptr, true);
  panel_->Hide(nullptr, true);
  EXPECT_FALSE(group_->interactable);
  EXPECT_FALSE(group_->blocksRaycasts);
  panel_->Show(nullptr, std::optional<float>());
  EXPECT_FALSE(group_->interactable);  // a show does not switch them back at its start
  // Passes the 0.5 s duration; the flags come back with the completed show.
  Seconds(0.6f);
  EXPECT_TRUE(group_->interactable);
  EXPECT_TRUE(group_->blocksRaycasts);
}

TEST_F(TwoStatePanelTest, ASyncFlagWithoutItsReferenceUsesTheStoredLayout) {
  // The flag is set but no start reference is given. Init has to log that and fall back to
  // startRectData at y -100.
  panel_->useSyncStart = true;
  panel_->Init();
  EXPECT_TRUE(log.Contains("Start Rect reference is null!"));
  EXPECT_FLOAT_EQ(Y(), -100);
}

TEST_F(TwoStatePanelTest, ALiveEndReferenceIsFollowedWhileShown) {
  auto& marker = UiBuilder::Rect("Marker", parent_->Owner(), {50, 60}, {30, 20});
  panel_->useSyncEnd = true;
  // The marker replaces endRectData as the goal: the box must end at (50, 60) with size 30 by 20,
  // not at y 100.
  panel_->SetEndRectTransformTarget(&marker);
  panel_->Init();
  panel_->Show(nullptr, std::optional<float>(0.2f));
  Seconds(0.3f);
  EXPECT_EQ(rect_->anchoredPosition(), Vector2(50, 60));
  EXPECT_EQ(rect_->sizeDelta(), Vector2(30, 20));
  // The show is over by now, so no tween carries the box along. It has to pick up the marker's new
  // place without another Show call.
  marker.SetAnchoredPosition3D({-20, 10, 0});
  Frames(2, kDt);
  EXPECT_EQ(rect_->anchoredPosition(), Vector2(-20, 10));
}

TEST_F(TwoStatePanelTest, ADestroyedPanelLeavesNoRunningTween) {
  panel_->Init();
  panel_->Show(nullptr, std::optional<float>(1.0f));
  Seconds(0.1f);
  // Destroys only the component, 0.1 s into a 1 s show. The box's transform lives on, so it can
  // still be asked about as a tween target, and the 1.2 s that follow outlast the 0.9 s the show
  // had left.
  engine::DestroyImmediate(panel_);
  Seconds(1.2f);  // nothing may reach the destroyed panel
  EXPECT_FALSE(engine::Tweens::IsTweening(rect_));
}

TEST_F(TwoStatePanelTest, UnderTheSupervisorInterruptedTransitionsKeepTheHoldsRight) {
  std::vector<TwoStatePanel*> panels{panel_};
  for (const char* name : {"Second", "Third"}) {
    auto& rect = UiBuilder::Rect(name, parent_->Owner(), {0, 0}, {100, 50});
    rect.Owner().AddComponent<engine::ui::CanvasGroup>();
    auto* p = rect.Owner().AddComponent<TwoStatePanel>();
    p->startRectData = Layout({0, -100, 0}, {10, 10});
    p->endRectData = Layout({0, 100, 0}, {100, 50});
    panels.push_back(p);
  }
  // Makes each panel count as a world blocker while it is shown or on its way there.
  for (TwoStatePanel* p : panels) p->blockForWorld = true;
  engine::SceneObject::Create("Supervisor")->AddComponent<PanelSupervisor>();
  PanelSupervisor& supervisor = PanelSupervisor::Instance();
  // The fixed seed repeats the same sequence on every run, so a failing step number can be
  // reproduced.
  engine::SeededRandom random(3);
  const std::string names[] = {"Box", "Second", "Third"};
  for (int step = 0; step < 300; ++step) {
    const std::string& name = names[random.Next(0, 3)];
    switch (random.Next(0, 4)) {
      case 0:
        supervisor.ShowPanel(name);
        break;
      case 1:
        supervisor.HidePanel(name);
        break;
      case 2:
        supervisor.ShowPanel(name, nullptr, random.Next(0, 2) == 1);
        break;
      default:
        // Lets 1 to 29 frames pass, at most 0.29 s. That is shorter than Box's 0.5 s transition,
        // so later requests often cut into a running one.
        Frames(random.Next(1, 30), kDt);
        break;
    }
    // Recounts from the panels' states: a panel being shown counts already, one being hidden no
    // longer does. The assertion stops at the first mismatch, since a lost or doubled hold would
    // spoil the later steps too.
    int open = 0;
    for (TwoStatePanel* p : panels) open += p->IsShownOrInShowTransision() ? 1 : 0;
    ASSERT_EQ(supervisor.WorldBlockers(), open) << "step " << step;
  }
  for (const std::string& name : names) supervisor.HidePanel(name);
  Seconds(0.6f);
  EXPECT_EQ(supervisor.WorldBlockers(), 0);
  for (TwoStatePanel* p : panels) {
    EXPECT_EQ(p->State(), TransitionState::Hidden);
    EXPECT_FLOAT_EQ(p->RectTransform().anchoredPosition3D().y, -100);  // exactly on the layout
  }
}

}  // namespace
}  // namespace Core::Gui::PanelSupervision
