/*
 * Drives key-frame runs frame by frame in quarter-second steps and checks the target's position,
 * the active flag and the direction along the way. Make builds a holder, a target and one marker
 * per time, then wakes the holder so that the target is placed. The target starts at (9, 9, 9),
 * which matches no marker, so a test can tell placed from untouched. Segment lengths are the gaps
 * between the times, and four steps make one second.
 */
#include "foundation/transform_key_frame_tween.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "tests/support/engine_fixture.h"

namespace Core::Animation {
namespace {

using Direction = TransformKeyFrameTween::Direction;
using Gui::Animation::Easing;

// Exact binary steps, so segment ends fall on frame boundaries.
constexpr float kDt = 0.25f;

// Compares by distance, since interpolated floats need not match exactly.
MATCHER_P(Near, expected, "") { return glm::length(arg - expected) < 1e-4f; }

class TransformKeyFrameTweenTest : public testsupport::EngineTest {
 protected:
  // Key frames at timeline positions `times`; marker i sits at positions[i].
  TransformKeyFrameTween* Make(const std::vector<float>& times,
                               const std::vector<engine::Vector3>& positions) {
    engine::SceneObject* holder = engine::SceneObject::Create("Door");
    holder->SetActive(false);  // fields first, wake after
    target = engine::SceneObject::Create("Panel");
    target->GetTransform().SetLocalPosition({9, 9, 9});
    auto* tween = holder->AddComponent<TransformKeyFrameTween>();
    tween->target = target;
    for (std::size_t i = 0; i < times.size(); ++i) {
      auto* marker = engine::SceneObject::Create("Key" + std::to_string(i));
      marker->GetTransform().SetLocalPosition(positions[i]);
      // The list is never cleared, so after a second Make in one test, markers[0] still belongs to
      // the first.
      markers.push_back(marker);
      tween->keyFrames.push_back({marker, times[i], Easing::Linear});
    }
    holder->SetActive(true);
    return tween;
  }
  engine::Vector3 Position() const { return target->GetTransform().localPosition(); }
  static void Step(int frames) { Frames(frames, kDt); }

  engine::SceneObject* target = nullptr;
  std::vector<engine::SceneObject*> markers;
};

TEST_F(TransformKeyFrameTweenTest, WakingHidesTheMarkersAndPlacesTheTargetOnTheFirstKeyFrame) {
  Make({0, 1}, {{1, 0, 0}, {2, 0, 0}});
  EXPECT_FALSE(markers[0]->activeSelf());
  EXPECT_FALSE(markers[1]->activeSelf());
  EXPECT_THAT(Position(), Near(engine::Vector3(1, 0, 0)));
}

TEST_F(TransformKeyFrameTweenTest, RunPlaysOneSegmentPerKeyFrameGapThenTurnsRound) {
  auto* tween = Make({0, 1, 3}, {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}});
  // Set after waking: the segment reads the marker's rotation when it starts, so the change still
  // counts.
  markers[2]->GetTransform().SetLocalEulerAngles({0, 90, 0});
  tween->Animate();
  EXPECT_TRUE(tween->IsAnimating());
  // The index already names the key frame being approached, not the one just left.
  EXPECT_EQ(tween->KeyFrameIndex(), 1);
  Step(2);  // half of the 1 s segment
  EXPECT_THAT(Position(), Near(engine::Vector3(0.5f, 0, 0)));
  Step(2);
  EXPECT_THAT(Position(), Near(engine::Vector3(1, 0, 0)));
  Step(4);  // half of the 2 s segment
  EXPECT_THAT(Position(), Near(engine::Vector3(1, 1, 0)));
  EXPECT_TRUE(tween->IsAnimating());
  Step(4);
  EXPECT_THAT(Position(), Near(engine::Vector3(1, 2, 0)));
  EXPECT_NEAR(target->GetTransform().localEulerAngles().y, 90.0f, 1e-2f);
  EXPECT_FALSE(tween->IsAnimating());
  EXPECT_EQ(tween->direction, Direction::Backward);

  // The next run comes back, starting with the 2 s segment.
  tween->Animate();
  // Going back from index 2 to 1 takes |1 - 3| = 2 s, so four frames reach the middle.
  Step(4);
  EXPECT_THAT(Position(), Near(engine::Vector3(1, 1, 0)));
  Step(4);
  EXPECT_THAT(Position(), Near(engine::Vector3(1, 0, 0)));
  Step(4);
  EXPECT_THAT(Position(), Near(engine::Vector3(0, 0, 0)));
  EXPECT_FALSE(tween->IsAnimating());
  EXPECT_EQ(tween->direction, Direction::Forward);
}

TEST_F(TransformKeyFrameTweenTest, ZeroLengthSegmentCompletesAtOnce) {
  auto* tween = Make({2, 2}, {{0, 0, 0}, {4, 0, 0}});
  // |2 - 2| gives a duration of 0, so one frame is enough to arrive and end the run.
  tween->Animate();
  Step(1);
  EXPECT_THAT(Position(), Near(engine::Vector3(4, 0, 0)));
  EXPECT_FALSE(tween->IsAnimating());
}

TEST_F(TransformKeyFrameTweenTest, AnimateBackwardStartsAtTheLastKeyFrameAndIsIgnoredWhileRunning) {
  auto* tween = Make({0, 1}, {{0, 0, 0}, {1, 0, 0}});
  tween->AnimateBackward();
  // Placed on the last marker at once, before a frame has passed.
  EXPECT_THAT(Position(), Near(engine::Vector3(1, 0, 0)));
  EXPECT_EQ(tween->KeyFrameIndex(), 0);
  Step(2);
  tween->AnimateForward();  // ignored: a run is active
  tween->AnimateBackward();
  EXPECT_EQ(tween->direction, Direction::Backward);
  // These two frames finish the 1 s segment begun before the ignored calls, which shows they did
  // not restart it.
  Step(2);
  EXPECT_THAT(Position(), Near(engine::Vector3(0, 0, 0)));
  EXPECT_EQ(tween->direction, Direction::Forward);
}

TEST_F(TransformKeyFrameTweenTest, SetToStartDuringARunStopsItAndLeavesTheTweenUsable) {
  auto* tween = Make({0, 1}, {{0, 0, 0}, {1, 0, 0}});
  tween->AnimateBackward();
  Step(2);
  // Half-way back, the target stands at 0.5; SetToStart turns the direction to Forward and moves
  // it to marker 0 at once.
  tween->SetToStart();
  EXPECT_THAT(Position(), Near(engine::Vector3(0, 0, 0)));
  EXPECT_EQ(engine::Tweens::TotalActiveTweens(), 0);
  Step(4);
  EXPECT_THAT(Position(), Near(engine::Vector3(0, 0, 0)));
  // The stopped run no longer counts as active: a new one starts.
  EXPECT_FALSE(tween->IsAnimating());
  tween->Animate();
  Step(4);
  EXPECT_THAT(Position(), Near(engine::Vector3(1, 0, 0)));
  tween->SetToEnd();
  EXPECT_EQ(tween->direction, Direction::Backward);
  EXPECT_THAT(Position(), Near(engine::Vector3(1, 0, 0)));
}

TEST_F(TransformKeyFrameTweenTest, TryAnimateStartsARunOnlyWhenIdle) {
  auto* tween = Make({0, 1}, {{0, 0, 0}, {1, 0, 0}});
  EXPECT_TRUE(tween->TryAnimate());
  EXPECT_FALSE(tween->TryAnimate());
  Step(4);
  EXPECT_THAT(Position(), Near(engine::Vector3(1, 0, 0)));
  EXPECT_FALSE(tween->IsAnimating());
  EXPECT_TRUE(tween->TryAnimate());  // not locked by the earlier call
  // The first run flipped the direction, so this one goes back to 0.
  Step(4);
  EXPECT_THAT(Position(), Near(engine::Vector3(0, 0, 0)));
}

TEST_F(TransformKeyFrameTweenTest, ShortListsEndTheRunAtOnceAndFlipTheDirection) {
  struct Case {
    std::vector<float> times;
    std::vector<engine::Vector3> positions;
    engine::Vector3 after;
  };
  const std::vector<Case> cases = {
      {{}, {}, {9, 9, 9}},            // nothing to place the target on
      {{1}, {{3, 0, 0}}, {3, 0, 0}},  // placed on its only key frame
  };
  for (const Case& c : cases) {
    auto* tween = Make(c.times, c.positions);
    // Forward, the empty list gives indexes 0 and 1 and the single frame has no index 1, so both
    // runs end inside Animate.
    tween->Animate();
    EXPECT_FALSE(tween->IsAnimating());
    EXPECT_EQ(tween->direction, Direction::Backward);
    EXPECT_THAT(Position(), Near(c.after));
    // Starting Backward, the empty list gives -1 and the single frame has index 0 followed by -1;
    // the run ends again and flips back.
    tween->Animate();
    EXPECT_EQ(tween->direction, Direction::Forward);
    tween->SetToEnd();
    Step(1);
  }
}

TEST_F(TransformKeyFrameTweenTest, DestroyedTweenStopsItsSegments) {
  auto* tween = Make({0, 1}, {{0, 0, 0}, {1, 0, 0}});
  tween->Animate();
  Step(1);
  engine::Destroy(tween);
  Step(1);  // still moves in the frame that ends with the destroy
  // Two frames at most have moved it, to about 0.5, so it must stop short of 1.
  const float reached = Position().x;
  Step(4);
  EXPECT_FLOAT_EQ(Position().x, reached);
  EXPECT_LT(reached, 1.0f);
}

}  // namespace
}  // namespace Core::Animation
