/*
 * Runs the cursor scaling against a registered virtual cursor and without one. The first case
 * follows the scale up and back; the second expects a warning and an unchanged hovered object.
 */
#include "player/hover_scale_cursor.h"

#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "player/pointer.h"
#include "tests/support/hover_fixture.h"

namespace Core {
namespace {

using engine::Vector3;

class HoverScaleCursorTest : public testsupport::HoverTest<HoverScaleCursor> {
 protected:
  void TearDown() override {
    // The registration is shared through Pointer, so a cursor made by a test must be taken out
    // again; the other test leaves this null.
    if (cursor) Pointer::Virtual::Config::UnregisterTransform(cursor);
    HoverTest::TearDown();
  }
  engine::ui::RectTransform* cursor = nullptr;
};

TEST_F(HoverScaleCursorTest, GrowsTheDrawnCursorByItsFactorsAndBack) {
  cursor = engine::ui::RectTransform::Create("Cursor");
  // Registered before Make, because the effect looks for the cursor and records its scale in
  // OnStart.
  Pointer::Virtual::Config::RegisterTransform(cursor);
  Make([](HoverScaleCursor& h) {
    h.scaleFactors = {1, 0.5f};
    h.hoversScale = 2;
  });
  EXPECT_EQ(effect->HoverScale(), Vector3(2, 1, 2));
  Enter();
  // 12 frames of 0.05 s are 0.6 s, enough for the 0.5 s growth; the 6 frames below give 0.3 s for
  // the 0.25 s return.
  Frames(12, 0.05f);
  EXPECT_EQ(cursor->GetTransform().localScale(), Vector3(2, 1, 2));
  Exit({10, 10});
  Frames(6, 0.05f);
  EXPECT_EQ(cursor->GetTransform().localScale(), Vector3(1, 1, 1));
}

TEST_F(HoverScaleCursorTest, WithoutADrawnCursorItWarnsAndDoesNothing) {
  Make();
  EXPECT_TRUE(log.Contains("This effect requires a virtual (UI) cursor."));
  Enter();
  Frames(12, 0.05f);
  EXPECT_EQ(image->Owner().GetTransform().localScale(), Vector3(1, 1, 1));
}

}  // namespace
}  // namespace Core
