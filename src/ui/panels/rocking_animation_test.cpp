/*
 * Steps two attention effects, the rocking of an object and the blink of a panel, through
 * simulated time in frames of 0.01 s. Values are checked where one stage of an effect should hand
 * over to the next, and the captured log and the count of active tweens show whether an effect
 * ended properly.
 */
#include "ui/panels/rocking_animation.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/misc_stepped_panel.h"
#include "ui/panels/presentation_blink.h"

namespace Core::Gui {
namespace {

class AttentionEffectsTest : public testsupport::EngineTest {};

// The angle as a signed number of degrees from level.
float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

TEST_F(AttentionEffectsTest, ARockingSwingsOutBetweenTheSidesAndBackToLevel) {
  engine::SceneObject* bell = engine::SceneObject::Create("Bell");
  auto* rocking = bell->AddComponent<RockingAnimation>();
  rocking->_periodDuration = 1;
  rocking->easingType = 1;  // linear, to read the legs' ends exactly
  rocking->debug = true;
  rocking->Play();
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "Starting Rocking Animation"), 1);
  // 50 frames are 0.5 s, half of the 1 s period. The linear legs turn 30 degrees a second, 0.3 a
  // frame, so the tolerance of 0.5 allows for being one frame off.
  Frames(50, 0.01f);  // the half swing out
  EXPECT_NEAR(Signed(rocking->ZRot()), 15, 0.5f);
  Frames(100, 0.01f);  // the first full swing
  // A reading of 345 counts as -15 here, which is why the angle goes through Signed.
  EXPECT_NEAR(Signed(rocking->ZRot()), -15, 0.5f);
  Frames(300, 0.01f);  // three more: four in all, ending on the positive side
  EXPECT_NEAR(Signed(rocking->ZRot()), 15, 0.5f);
  // The last half swing needs 50 frames; ten more make sure its completion has run and been
  // logged.
  Frames(60, 0.01f);
  EXPECT_NEAR(Signed(rocking->ZRot()), 0, 0.5f);
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "Rocking Animation Complete"), 1);
  EXPECT_EQ(engine::Tweens::TotalActiveTweens(), 0);
}

TEST_F(AttentionEffectsTest, TheRockingsTweensGoWithItsObject) {
  engine::SceneObject* bell = engine::SceneObject::Create("Bell");
  bell->AddComponent<RockingAnimation>()->Play();
  engine::Destroy(bell);
  Frames(10, 0.01f);
  EXPECT_EQ(engine::Tweens::TotalActiveTweens(), 0);
}

TEST_F(AttentionEffectsTest, APanelBlinksAfterEveryCompletedShowAndEndsWhereItStarted) {
  engine::SceneObject* object = engine::SceneObject::Create("Panel");
  auto* group = object->AddComponent<engine::ui::CanvasGroup>();
  auto* panel = object->AddComponent<testsupport::SteppedPanel>();
  panel->Init();
  // Added after the panel because it looks for one as it is added; the test without a panel gets
  // its warning at that very point.
  auto* blink = object->AddComponent<PresentationBlink>();
  blink->loops = 1;
  blink->totalTime = 1;
  // The second round shows that the blink follows each show and not just the first; the Hide at
  // the end makes the next Show a real one.
  for (int show = 0; show < 2; ++show) {
    SCOPED_TRACE(show);
    group->alpha = 1;
    panel->Show(nullptr, true);
    Frames(50, 0.01f);
    EXPECT_NEAR(group->alpha, 0.8f, 0.01f) << "down in half the time";
    // Two frames more than the remaining half second, so that the blink has ended and alpha can be
    // compared without a tolerance.
    Frames(52, 0.01f);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f) << "and back";
    panel->Hide(nullptr, true);
  }
}

TEST_F(AttentionEffectsTest, ABlinkWithoutACanvasGroupOrPanelDoesNotFail) {
  engine::SceneObject* bare = engine::SceneObject::Create("Bare");
  auto* blink = bare->AddComponent<PresentationBlink>();
  // The missing panel is reported on adding the component, the missing canvas group not until
  // Blink is called.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "needs a supervised panel"), 1);
  blink->loops = 0;
  blink->Blink();
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "needs a canvas group"), 1);
  EXPECT_EQ(engine::Tweens::TotalActiveTweens(), 0);
}

}  // namespace
}  // namespace Core::Gui
