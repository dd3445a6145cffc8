/*
 * Drives the key-frame component through simulated frames and checks where the moved object ends
 * up, together with the direction and the running flag. Make builds a fresh host with up to three
 * markers and activates it, so a test starts with the target already on its first key frame. The
 * tests then start runs, advance time in steps of 0.05 s and compare positions, with frame counts
 * chosen from the 1 s and 0.5 s spans of the timeline.
 */
#include "ui/panels/tweeny_tween.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "tests/support/engine_fixture.h"

namespace Core::Gui::Animation {
namespace {

using Direction = TweenyTween::Direction;

class TweenyTweenTest : public testsupport::EngineTest {
 protected:
  // Markers at (0, 0), (10, 0) and (10, 10) on the timeline at 0, 1 and 1.5 s.
  TweenyTween& Make(int markers, Direction direction) {
    engine::SceneObject* host = engine::SceneObject::Create("Host");
    // The host stays inactive until its component is filled in, so that Awake runs with the target
    // and key frames already set.
    host->SetActive(false);
    moved = engine::SceneObject::Create("Moved");
    auto* tween = host->AddComponent<TweenyTween>();
    tween->target = moved;
    tween->direction = direction;
    const engine::Vector3 positions[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    const float times[] = {0, 1, 1.5f};
    // The two arrays hold three entries, so markers may be at most 3.
    for (int i = 0; i < markers; ++i) {
      engine::SceneObject* marker =
          engine::SceneObject::CreateChild("Key" + std::to_string(i), *host);
      marker->GetTransform().SetLocalPosition(positions[i]);
      if (i == 2) marker->GetTransform().SetLocalEulerAngles({0, 0, 90});
      TweenyTween::TransformAnimationKeyframe key;
      key.target = marker;
      key.timelinePosition = times[i];
      tween->keyFrames.push_back(key);
    }
    host->SetActive(true);
    return *tween;
  }
  engine::Vector3 Where() const { return moved->GetTransform().localPosition(); }
  static void ExpectNear(engine::Vector3 a, engine::Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
  }
  engine::SceneObject* moved = nullptr;
};

TEST_F(TweenyTweenTest, WakingHidesTheMarkersAndPlacesTheTargetOnTheFirstKeyFrame) {
  TweenyTween& forward = Make(3, Direction::Forward);
  for (const auto& key : forward.keyFrames) EXPECT_FALSE(key.Target()->activeSelf());
  ExpectNear(Where(), {0, 0, 0});
  // Without a direction the first key frame is the last one.
  Make(3, static_cast<Direction>(0));
  ExpectNear(Where(), {10, 10, 0});
}

TEST_F(TweenyTweenTest, ARunPlaysEachSegmentOverItsTimelineSpanAndTurnsAround) {
  TweenyTween& tween = Make(3, Direction::Backward);
  tween.AnimateForward();
  tween.AnimateBackward();  // ignored while the forward run goes
  EXPECT_TRUE(tween.isAnimating);
  EXPECT_EQ(tween.direction, Direction::Forward);
  // Ten frames make 0.5 s, half of the first 1 s segment, so linear easing puts x near 5; the
  // tolerance is below the 0.5 covered in one frame.
  Frames(10, 0.05f);
  EXPECT_NEAR(Where().x, 5, 0.3f);
  Frames(30, 0.05f);
  ExpectNear(Where(), {10, 10, 0});
  EXPECT_FALSE(tween.isAnimating);
  EXPECT_EQ(tween.direction, Direction::Backward);
  const glm::vec3 euler = glm::degrees(glm::eulerAngles(moved->GetTransform().localRotation()));
  EXPECT_NEAR(euler.z, 90, 1e-2f);

  tween.Animate();  // back from the last key frame to the first
  // 0.25 s is half of the 0.5 s way from the last marker to the middle one, whose positions differ
  // only in y, so x must not change yet.
  Frames(5, 0.05f);
  EXPECT_NEAR(Where().x, 10, 1e-3f);
  EXPECT_LT(Where().y, 10);
  Frames(35, 0.05f);
  ExpectNear(Where(), {0, 0, 0});
  EXPECT_EQ(tween.direction, Direction::Forward);
  EXPECT_FALSE(tween.isAnimating);
}

TEST_F(TweenyTweenTest, ShortListsEndAtOnce) {
  // One key frame has no neighbour, so the run ends within the call but still reverses the
  // direction; an empty list returns earlier and leaves it alone.
  TweenyTween& single = Make(1, Direction::Forward);
  single.AnimateForward();
  ExpectNear(Where(), {0, 0, 0});
  EXPECT_FALSE(single.isAnimating);
  EXPECT_EQ(single.direction, Direction::Backward);

  TweenyTween& empty = Make(0, Direction::Forward);
  empty.AnimateForward();
  EXPECT_FALSE(empty.isAnimating);
  EXPECT_EQ(empty.direction, Direction::Forward);
  empty.SetToStart();
  EXPECT_EQ(empty.keyFrameIndex, 0);
}

TEST_F(TweenyTweenTest, AnUnsetDirectionRunsBackwardsEveryTime) {
  TweenyTween& tween = Make(3, static_cast<Direction>(0));
  // 40 frames make 2 s, enough for the whole 1.5 s timeline, and negating 0 leaves 0, so the
  // second pass runs the same way.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    tween.Animate();
    Frames(40, 0.05f);
    ExpectNear(Where(), {0, 0, 0});
    EXPECT_EQ(static_cast<int>(tween.direction), 0);
  }
}

TEST_F(TweenyTweenTest, SegmentsUseTheArrivingKeyFramesEaseAndMayLastNoTime) {
  TweenyTween& tween = Make(3, Direction::Forward);
  tween.keyFrames[1].ease = Easing::InQuad;
  tween.keyFrames[2].timelinePosition = 1;  // zero-length second segment
  tween.AnimateForward();
  Frames(10, 0.05f);  // half way: a quarter of the distance
  EXPECT_NEAR(Where().x, 2.5f, 0.4f);
  // 22 frames make 1.1 s, enough for the first segment and the second one, whose span is 1 - 1 =
  // 0.
  Frames(12, 0.05f);
  ExpectNear(Where(), {10, 10, 0});
  EXPECT_FALSE(tween.isAnimating);
}

TEST_F(TweenyTweenTest, SettingToAnEndStopsTheMoveAndPlacesTheTarget) {
  TweenyTween& tween = Make(3, Direction::Forward);
  EXPECT_TRUE(tween.TryAnimate());
  EXPECT_FALSE(tween.TryAnimate());
  // TryAnimate only raises the flag, so it is lowered by hand; AnimateForward would return at once
  // otherwise.
  tween.isAnimating = false;
  tween.AnimateForward();
  Frames(5, 0.05f);
  tween.SetToEnd();
  ExpectNear(Where(), {10, 10, 0});
  Frames(20, 0.05f);
  ExpectNear(Where(), {10, 10, 0});  // the stopped segment no longer moves it
  EXPECT_EQ(tween.direction, Direction::Backward);
  // The stopped run is over: a new one is accepted.
  EXPECT_FALSE(tween.isAnimating);
  tween.Animate();
  EXPECT_TRUE(tween.isAnimating);
  Frames(40, 0.05f);
  ExpectNear(Where(), {0, 0, 0});
}

}  // namespace
}  // namespace Core::Gui::Animation
