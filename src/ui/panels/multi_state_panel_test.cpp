/*
 * Drives a panel through shows, hides and moves on a simulated 800 by 600 screen and checks its
 * state, its world position and the move events at chosen times. The fixture builds a canvas with
 * one rectangle, gives the panel three stored positions and linear easing, and records the events
 * in two lists. A test either skips the animation and looks at the outcome at once, or starts it
 * and steps frames with Seconds before looking. Edge choice and the Bezier arithmetic are also
 * queried directly, without showing the panel.
 */
#include "ui/panels/multi_state_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "foundation/argument_exception.h"
#include "tests/support/ui_test_scene.h"

namespace Core::Gui::PanelSupervision {
namespace {

using Core::Gui::Animation::RectTransformData;
using engine::Vector2;
using engine::Vector3;
using testing_support::UiBuilder;

// Fine enough that checks placed around the end of a transition are at least two frames away from
// it.
constexpr float kDt = 0.005f;

// Screen 800 x 600; a centred rectangle at anchored (0, 0) sits at world (400, 300).
class MultiStatePanelTest : public testing_support::UiTest {
 protected:
  // Init is left to the tests, since some change settings such as arcingMoves first and the edge
  // test needs no initialised panel.
  void SetUp() override {
    UiTest::SetUp();
    auto& canvas = UiBuilder::Canvas();
    rect_ = &UiBuilder::Rect("Timer", canvas.Owner(), {0, 0}, {100, 50});
    rect_->Owner().AddComponent<engine::ui::CanvasGroup>();
    panel_ = rect_->Owner().AddComponent<MultiStatePanel>();
    panel_->useMaterialEasing = false;
    // Linear easing makes progress proportional to time, so expected places can be worked out by
    // hand.
    panel_->showEasing = panel_->hideEasing = panel_->moveEasing = Animation::Easing::Linear;
    // With centred anchors these become world (200, 400), (400, 300) and (600, 200).
    for (Vector3 at : {Vector3(-200, 100, 0), Vector3(0, 0, 0), Vector3(200, -100, 0)}) {
      panel_->positions.emplace_back(RectTransformData::Create(
          {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, at, engine::Quaternion(1, 0, 0, 0)));
    }
    panel_->MoveStart().AddListener([this](int from, int to) { starts.emplace_back(from, to); });
    panel_->MoveComplete().AddListener([this](int from, int to) { ends.emplace_back(from, to); });
  }
  void TearDown() override {
    // Tween state is reached through static functions, so it is cleared before the base class
    // takes down the scene that the tween callbacks refer to.
    engine::Tweens::Reset();
    UiTest::TearDown();
  }
  // Adding 0.5 before truncating rounds to the nearest frame count, so 0.45 s gives 90 frames even
  // if the division lands just below 90.
  static void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f), kDt); }
  Vector3 World() const { return rect_->GetTransform().position(); }

  engine::ui::RectTransform* rect_ = nullptr;
  MultiStatePanel* panel_ = nullptr;
  std::vector<std::pair<int, int>> starts, ends;
};

TEST_F(MultiStatePanelTest, FliesInFromAnEdgeOntoAPositionAndOutAgain) {
  panel_->Init();
  EXPECT_EQ(panel_->State(), TransitionState::Hidden);
  EXPECT_FALSE(rect_->Owner().activeSelf());
  EXPECT_EQ(panel_->CurrentPosition(), -1);
  // The optional has to be spelled out: a bare 0.4f would convert to bool and select the
  // skipAnimation overload.
  panel_->Show(1, ScreenEdge::Left, nullptr, std::optional<float>(0.4f));
  // The first frame's position: beyond the left edge, 10 pixels clear of the screen.
  EXPECT_NEAR(World().x, 400 - (400 + 50) - 10, 1e-3f);
  // The start event is raised inside Show, before any frame has run.
  EXPECT_EQ(starts, (std::vector<std::pair<int, int>>{{-1, 1}}));
  EXPECT_TRUE(panel_->IsAnimating());
  Seconds(0.45f);
  EXPECT_EQ(panel_->State(), TransitionState::Shown);
  EXPECT_EQ(rect_->anchoredPosition(), Vector2(0, 0));
  EXPECT_EQ(panel_->CurrentPosition(), 1);
  EXPECT_EQ(ends, (std::vector<std::pair<int, int>>{{-1, 1}}));

  panel_->Hide(ScreenEdge::Top, nullptr, std::optional<float>(0.2f));
  EXPECT_EQ(panel_->MovingToPosition(), -1);
  Seconds(0.25f);
  EXPECT_EQ(panel_->State(), TransitionState::Hidden);
  // The panel's lower side starts at 275, so it rises 325 to the top of the screen and 10 more for
  // the gap, ending at 635.
  EXPECT_NEAR(World().y, 300 + (600 - 275) + 10, 1e-2f);
  EXPECT_EQ(panel_->HiddenFromIndex(), 1);
  EXPECT_EQ(ends.back(), std::make_pair(1, -1));

  // The plain show returns to where it was hidden from.
  panel_->Show(nullptr, true);
  // startShowIndex is still 0, so a result of 1 shows that the remembered index was used.
  EXPECT_EQ(panel_->CurrentPosition(), 1);
}

TEST_F(MultiStatePanelTest, AShowInterruptingAHideRunsForWhatTheHideHadLeft) {
  panel_->Init();
  panel_->Show(0, ScreenEdge::Left, nullptr, true);
  panel_->Hide(ScreenEdge::Bottom, nullptr, std::optional<float>());
  Seconds(0.1f);
  panel_->SetTransitionDuration(0.375f);
  bool shown = false;
  panel_->Show(
      2, ScreenEdge::Left, [&] { shown = true; }, std::optional<float>());
  // The hide has used 0.1 s, which leaves 0.375 - 0.1 = 0.275 s for the show: unfinished after
  // 0.26 s, finished after 0.29 s.
  Seconds(0.26f);
  EXPECT_FALSE(shown);
  Seconds(0.03f);
  EXPECT_TRUE(shown);
  EXPECT_EQ(rect_->anchoredPosition(), Vector2(200, -100));
}

TEST_F(MultiStatePanelTest, TheClosestEdgeAndItsTies) {
  struct Case {
    Vector2 anchored;  // from the screen centre
    ScreenEdge edge;
  };
  const Case cases[] = {
      {{-350, 0}, ScreenEdge::Left},
      {{350, 0}, ScreenEdge::Right},
      {{0, 250}, ScreenEdge::Top},
      {{0, -250}, ScreenEdge::Bottom},
      {{-50, 50}, ScreenEdge::Top},  // left and top equally close: top
      {{0, 0}, ScreenEdge::Top},     // every edge alike
      {{0, -300 + 100}, ScreenEdge::Bottom},
  };
  for (const Case& c : cases) {
    rect_->SetAnchoredPosition(c.anchored);
    EXPECT_EQ(panel_->ResolveEdge(ScreenEdge::Closest), c.edge)
        << c.anchored.x << "," << c.anchored.y;
  }
  // Left and right equally close, top and bottom farther: right.
  engine::Screen::SetSize(400, 600);
  // The panel's sides are now 150 from the left and right of the screen, and 275 from its top and
  // bottom.
  rect_->SetAnchoredPosition({0, 0});
  EXPECT_EQ(panel_->ResolveEdge(ScreenEdge::Closest), ScreenEdge::Right);
  // The enum ends at 4, so 5 names no edge and must be rejected.
  EXPECT_THROW(panel_->GetWorldPositionBeyondScreenEdge(static_cast<ScreenEdge>(5), 10),
               Core::ArgumentOutOfRangeException);
}

TEST_F(MultiStatePanelTest, NextAndPreviousWrapOrHide) {
  panel_->Init();
  panel_->NextPosition(nullptr, false, true);  // from hidden: shows position 0
  EXPECT_EQ(panel_->CurrentPosition(), 0);
  // Going back from 0 wraps to the last index, and going forward from 2 wraps to 0, because the
  // hide flag is false.
  panel_->PreviousPosition(nullptr, false, true);
  EXPECT_EQ(panel_->CurrentPosition(), 2);
  panel_->NextPosition(nullptr, false, true);
  EXPECT_EQ(panel_->CurrentPosition(), 0);
  panel_->Move(2, nullptr, true);
  // With the flag set, stepping past the last position hides the panel; stepping back from
  // position 0 does the same below.
  panel_->NextPosition(nullptr, true, true);
  EXPECT_EQ(panel_->State(), TransitionState::Hidden);
  panel_->Show(0, ScreenEdge::Left, nullptr, true);
  panel_->PreviousPosition(nullptr, true, true);
  EXPECT_EQ(panel_->State(), TransitionState::Hidden);
}

TEST_F(MultiStatePanelTest, MovingWhereItIsIsIgnoredAndOutOfRangeIsMisuse) {
  panel_->Init();
  panel_->Show(1, ScreenEdge::Left, nullptr, true);
  bool done = false;
  panel_->Move(
      1, [&] { done = true; }, false);
  // The callback runs inside Move, without a frame passing, so a caller waiting for it is still
  // notified.
  EXPECT_TRUE(done);
  EXPECT_TRUE(log.Contains("Ignoring move, panel is already at position 1."));
  // Three positions make 0 to 2 valid. The exception is caught by hand because the parameter name
  // it carries is checked too.
  try {
    panel_->Move(3, nullptr, false);
    FAIL() << "no error";
  } catch (const Core::ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ParamName(), "positionIndex");
  }
}

TEST_F(MultiStatePanelTest, WithoutMovesShowAndHideWaitOnlyForTheFade) {
  panel_->disableMoveOnShowAndHide = true;
  panel_->Init();
  bool done = false;
  panel_->Show(
      0, ScreenEdge::Left, [&] { done = true; }, std::optional<float>(0.3f));
  EXPECT_TRUE(done);  // nothing to wait for
  // The fade gives the hide something to wait for, so its callback now comes only after frames
  // have run.
  panel_->tweenFadeSettings.useTransitionFade = true;
  done = false;
  panel_->Hide(
      ScreenEdge::Left, [&] { done = true; }, std::optional<float>(0.3f));
  EXPECT_FALSE(done);
  Seconds(0.35f);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(panel_->CanvasGroup()->alpha, 0);
}

TEST_F(MultiStatePanelTest, ArcsBendThroughTheirControlPoint) {
  rect_->GetTransform().SetPosition({100, 100, 0});
  // The control point takes its x from the higher end and its y from the lower one, so both
  // directions give the same corner.
  EXPECT_EQ(panel_->GetBezierControlPoint({500, 400, 0}), Vector3(500, 100, 0));
  rect_->GetTransform().SetPosition({500, 400, 0});
  EXPECT_EQ(panel_->GetBezierControlPoint({100, 100, 0}), Vector3(500, 100, 0));
  // For x, 0.5 * 10 + 0.25 * 10 = 7.5; for y only the end point counts, 0.25 * 10 = 2.5.
  EXPECT_EQ(ArcedMovePlugin::GetPoint({0, 0, 0}, {10, 0, 0}, {10, 10, 0}, 0.5f),
            Vector3(7.5f, 2.5f, 0));
  // Progress 2 is clamped to 1, which yields the end point.
  EXPECT_EQ(ArcedMovePlugin::GetPoint({0, 0, 0}, {10, 0, 0}, {10, 10, 0}, 2), Vector3(10, 10, 0));

  panel_->arcingMoves = true;
  panel_->Init();
  panel_->Show(0, ScreenEdge::Left, nullptr, true);      // world (200, 400)
  panel_->Move(2, nullptr, std::optional<float>(1.0f));  // to world (600, 200), lower
  Seconds(0.5f);
  // Control (200, 200): halfway the arc stands at 0.25 s + 0.5 c + 0.25 e.
  EXPECT_NEAR(World().x, 0.25f * 200 + 0.5f * 200 + 0.25f * 600, 2);
  // The arc is at (300, 250) here, well apart from the (400, 300) of a straight move; the
  // tolerance of 2 covers one frame of travel.
  EXPECT_NEAR(World().y, 0.25f * 400 + 0.5f * 200 + 0.25f * 200, 2);
  Seconds(0.55f);
  EXPECT_EQ(ends.back(), std::make_pair(0, 2));
}

}  // namespace
}  // namespace Core::Gui::PanelSupervision
