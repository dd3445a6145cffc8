#include "engine/tween/transform_tweens.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class TransformTweensTest : public testsupport::EngineTest {
 protected:
  static void Step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) Tweens::Update(dt, dt);
  }
  // Angle in degrees between the object's local rotation and `euler`.
  static float Off(const SceneObject& o, const Vector3& euler) {
    float dot = std::abs(glm::dot(o.GetTransform().localRotation(), QuaternionFromEuler(euler)));
    return glm::degrees(2.0f * std::acos(std::min(1.0f, dot)));
  }
};

TEST_F(TransformTweensTest, RotationsReachTheirAnglesByModeAndRelativeness) {
  struct Case {
    const char* name;
    Vector3 start, end;
    RotateMode mode;
    bool relative;
    Vector3 atQuarter, atEnd;
  } cases[] = {
      // The short way from 10 to 350 is 20 degrees backwards.
      {"absolute shortest",
       {0, 10, 0},
       {0, 350, 0},
       RotateMode::Fast,
       false,
       {0, 5, 0},
       {0, -10, 0}},
      {"absolute beyond 360",
       {0, 10, 0},
       {0, 350, 0},
       RotateMode::FastBeyond360,
       false,
       {0, 95, 0},
       {0, 350, 0}},
      // A full turn relative to the start: it is made whole, not skipped.
      {"relative full turn",
       {0, 0, 0},
       {0, -360, 0},
       RotateMode::FastBeyond360,
       true,
       {0, -90, 0},
       {0, 0, 0}},
      // The shortest path of a full turn is no turn at all.
      {"relative full turn, shortest",
       {0, 0, 0},
       {0, -360, 0},
       RotateMode::Fast,
       true,
       {0, 0, 0},
       {0, 0, 0}},
      {"relative small", {0, 30, 0}, {0, 10, 0}, RotateMode::Fast, true, {0, 32.5f, 0}, {0, 40, 0}},
      {"every axis the short way",
       {350, 0, 20},
       {10, 200, 340},
       RotateMode::Fast,
       false,
       {355, -40, 10},
       {10, 200, 340}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tweens::Reset();
    SceneObject* globe = SceneObject::Create(c.name);
    globe->GetTransform().SetLocalEulerAngles(c.start);
    auto h = TransformTweens::LocalRotate(*globe, c.end, 4, c.mode)
                 .SetRelative(c.relative)
                 .SetEase(Ease::Linear);
    Step(1);
    EXPECT_LT(Off(*globe, c.atQuarter), 0.05f);
    Step(3);
    EXPECT_LT(Off(*globe, c.atEnd), 0.05f);
    EXPECT_FALSE(h.IsActive());
  }
}

TEST_F(TransformTweensTest, EndlessRestartLoopsOnACurveBeginEachLoopFromTheSameRotation) {
  SceneObject* globe = SceneObject::Create("Globe");
  globe->GetTransform().SetLocalEulerAngles({0, 40, 0});
  // Out and back within each loop.
  AnimationCurve curve({Keyframe(0, 0), Keyframe(0.5f, 1), Keyframe(1, 0)});
  auto h = TransformTweens::LocalRotate(*globe, {0, 10, 0}, 10)
               .SetRelative(true)
               .SetEase(curve)
               .SetLoops(-1, LoopType::Restart);
  for (int loop = 0; loop < 3; ++loop) {
    SCOPED_TRACE(loop);
    Step(5);
    EXPECT_LT(Off(*globe, {0, 50, 0}), 0.05f);
    Step(5);
    EXPECT_LT(Off(*globe, {0, 40, 0}), 0.05f);
  }
  EXPECT_TRUE(h.IsPlaying());
  EXPECT_EQ(h.CompletedLoops(), 3);
  // The spin is a tween of the object: killing the object's tweens ends it.
  EXPECT_EQ(Tweens::Kill(globe), 1);
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TransformTweensTest, APausedTweenThatIsNotAutoKilledIsKeptAndReplays) {
  SceneObject* marker = SceneObject::Create("Marker");
  auto h = TransformTweens::Scale(*marker, {3, 3, 3}, 1).SetEase(Ease::Linear).SetAutoKill(false);
  h.Pause();
  Step(1);
  EXPECT_EQ(marker->GetTransform().localScale(), Vector3(1));
  h.Play();
  Step(1);
  EXPECT_EQ(marker->GetTransform().localScale(), Vector3(3));
  ASSERT_TRUE(h.IsActive());
  EXPECT_TRUE(h.IsComplete());
  // Replayed from the value it started from, not from where it ended.
  h.Restart();
  Step(0.5f);
  EXPECT_EQ(marker->GetTransform().localScale(), Vector3(2));
}

TEST_F(TransformTweensTest, ATweenOfADestroyedObjectNoLongerTouchesIt) {
  SceneObject* box = SceneObject::Create("Box");
  auto h = TransformTweens::LocalMove(*box, {4, 0, 0}, 1).SetEase(Ease::Linear);
  Step(0.5f);
  EXPECT_FLOAT_EQ(box->GetTransform().localPosition().x, 2);
  Engine::DestroyImmediate(box);
  Step(0.5f);  // must not write through a dangling transform (the sanitizer build sees it)
  SUCCEED();
}

}  // namespace
}  // namespace engine
