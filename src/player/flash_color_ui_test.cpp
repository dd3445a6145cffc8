/*
 * Checks the UI flash on a single image: which channels move, and how a blink ends with and
 * without a loop. Make runs one frame so that the base is recorded before a test starts blinking.
 */
#include "player/flash_color_ui.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using engine::Color;

class FlashColorUiTest : public testsupport::EngineTest {
 protected:
  FlashColorUi* Make(bool loop) {
    engine::SceneObject* object = engine::SceneObject::Create("Bar");
    image = object->AddComponent<engine::ui::Image>();
    image->SetColor(kBase);
    auto* flash = object->AddComponent<FlashColorUi>();
    // Up from 0 to 1 in the first second, down again in the second.
    flash->blinkCurve = engine::AnimationCurve({{0, 0, 1, 1}, {1, 1, 0, 0}, {2, 0, -1, -1}});
    flash->loop = loop;
    Frames(1, 0.01f);  // the scene starts: the base colour is taken
    return flash;
  }
  const Color kBase{0.2f, 0.4f, 0.6f, 0.8f};
  engine::ui::Image* image = nullptr;
};

TEST_F(FlashColorUiTest, RedAndBlueFollowTheCurveWhileGreenAndAlphaKeepTheirBase) {
  FlashColorUi* flash = Make(false);
  flash->Blink(true);
  Frames(100, 0.01f);
  EXPECT_NEAR(image->color().r, 1.0f, 0.05f);
  EXPECT_NEAR(image->color().b, 1.0f, 0.05f);
  EXPECT_FLOAT_EQ(image->color().g, 0.4f);
  EXPECT_FLOAT_EQ(image->color().a, 0.8f);
  flash->Blink(false);
  EXPECT_EQ(image->color(), kBase);
}

TEST_F(FlashColorUiTest, WithoutLoopABlinkEndsAtItsBaseAfterOnePeriodWithLoopItGoesOn) {
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "loop" : "once");
    FlashColorUi* flash = Make(loop);
    flash->Blink(true);
    // 205 frames of 0.01 s make 2.05 s, just past the 2 s period, so a single blink has ended and
    // a looping one has restarted.
    Frames(205, 0.01f);
    EXPECT_EQ(flash->IsBlinking(), loop);
    if (!loop) {
      EXPECT_EQ(image->color(), kBase);
    }
    Frames(100, 0.01f);
    if (loop) {
      // At 3.05 s, with the restart at about 2.01 s, the curve is read near 1.04 s, just past its
      // top.
      EXPECT_NEAR(image->color().r, 1.0f, 0.1f) << "a new period has begun";
    }
    // Each round makes its own object, so this one is removed before the next begins.
    engine::Destroy(&flash->Owner());
    Frames(1);
  }
}

}  // namespace
}  // namespace Core
