/*
 * Drives hovers over a scaling object and checks its size, direction, events and log lines. Exit
 * positions matter here: the cases rest the pointer where it left, move it by exact pixel
 * distances, or leave twice at the same place, which are the situations that pause, reverse or
 * hold the animation.
 */
#include "player/hover_scale_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scene_action.h"
#include "tests/support/hover_fixture.h"

namespace Core {
namespace {

using engine::Vector3;

class HoverScaleObjectTest : public testsupport::HoverTest<HoverScaleObject> {
 protected:
  Vector3 Scale() const { return image->Owner().GetTransform().localScale(); }
  static void Seconds(float s) {
    // Advances in 0.05 s frames until s is reached, so a tween slightly shorter than s is sure to
    // have finished.
    for (float t = 0; t < s; t += 0.05f) Frames(1, 0.05f);
  }
};

TEST_F(HoverScaleObjectTest, GrowsWhileHoveredAndShrinksBackWithItsEventsInOrder) {
  std::vector<std::string> raised;
  Make([&](HoverScaleObject& h) {
    h.scaleFactors = {1, 0.5f, 1};
    auto note = [&raised](const char* name) {
      // The address of the list and the name accompany each callback, which appends its name; the
      // order of the list is thus the order of the events.
      return SceneAction<>(static_cast<const void*>(&raised), name,
                           [&raised, name] { raised.push_back(name); });
    };
    h.events.OnAnimate().AddListener(note("animate"));
    h.events.OnAnimateIn().AddListener(note("in"));
    h.events.OnAnimateInCompleted().AddListener(note("in done"));
    h.events.OnAnimateOut().AddListener(note("out"));
    h.events.OnAnimateOutCompleted().AddListener(note("out done"));
  });
  Enter();
  EXPECT_EQ(effect->AnimationDirection(), 1);
  Seconds(0.6f);
  EXPECT_EQ(Scale(), Vector3(2, 1, 2));
  EXPECT_EQ(effect->AnimationDirection(), 0);
  Exit({500, 300});
  Seconds(0.3f);
  EXPECT_EQ(Scale(), Vector3(1, 1, 1));
  EXPECT_EQ(raised,
            (std::vector<std::string>{"animate", "in", "in done", "animate", "out", "out done"}));
}

TEST_F(HoverScaleObjectTest, LeftWhileGrowingPausesUntilThePointerMovesMoreThanTwoPixels) {
  Make();
  Enter();
  // About 0.2 s into a growth of 0.5 s, so the scale is caught between 1 and 2 when the pointer
  // leaves.
  Seconds(0.2f);
  Exit({500, 300});
  const Vector3 reached = Scale();
  ASSERT_GT(reached.x, 1.0f);
  ASSERT_LT(reached.x, 2.0f);
  Seconds(0.3f);  // the mouse rests at the exit
  EXPECT_EQ(Scale(), reached);
  MouseAt({502, 300});  // 2 pixels: still paused
  Seconds(0.2f);
  EXPECT_EQ(Scale(), reached);
  // 3 pixels from the remembered exit is more than the limit of 2, so the paused growth is
  // replaced by a shrink.
  MouseAt({503, 300});
  EXPECT_EQ(effect->AnimationDirection(), -1);
  Seconds(0.4f);
  EXPECT_EQ(Scale(), Vector3(1, 1, 1));
}

TEST_F(HoverScaleObjectTest, AnExitAtTheLastExitsPlaceIsHeldOnlyUntilThePointerMovesAway) {
  Make([](HoverScaleObject& h) { h.debug = true; });
  Enter();
  Seconds(0.6f);
  Exit({500, 300});
  Seconds(0.3f);
  // Growing back to full size with the last exit still at (500, 300) sets up the repeated exit: no
  // tween is left to pause, so the object has to hold its size by heldExit_.
  Enter({500, 300});
  Seconds(0.6f);
  ASSERT_EQ(Scale(), Vector3(2, 2, 2));
  log.Clear();
  Exit({500, 300});  // the same place as the last exit
  EXPECT_TRUE(log.Contains("Aborted: Exit"));
  Seconds(0.3f);
  EXPECT_EQ(Scale(), Vector3(2, 2, 2));  // held while the pointer rests
  // 20 pixels from the held exit releases it, and 0.3 s covers the 0.25 s shrink.
  MouseAt({520, 300});
  Seconds(0.3f);
  EXPECT_EQ(Scale(), Vector3(1, 1, 1));  // and not grown for good
}

TEST_F(HoverScaleObjectTest, LinesAreWrittenOnlyWithDebug) {
  struct Case {
    bool debug;
    bool lines;
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.debug);
    // Clears the lines of the previous case, so that each one is judged by its own hover.
    log.Clear();
    Make([&](HoverScaleObject& h) { h.debug = c.debug; });
    Enter();
    Exit({450, 300});
    EXPECT_EQ(log.Contains("OnHover.Start"), c.lines);
    EXPECT_EQ(log.Contains("OnHover.End"), c.lines);
  }
}

}  // namespace
}  // namespace Core
