/*
 * Steps the engine in frames of 0.1 s to check when debug lines expire, and that an engine reset
 * removes them.
 */
#include "engine/render/debug_lines.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class DebugLinesTest : public testsupport::EngineTest {};

TEST_F(DebugLinesTest, ALineShowsForItsFrameOrForItsDuration) {
  Frames(1, 0.1f);
  DebugLines::DrawLine({0, 0, 0}, {1, 0, 0});
  DebugLines::DrawLine({0, 0, 0}, {0, 1, 0}, Color::Red(), 0.25f);
  ASSERT_EQ(DebugLines::Visible().size(), 2u);
  EXPECT_EQ(DebugLines::Visible()[0].color, Color::White());
  Frames(1, 0.1f);
  ASSERT_EQ(DebugLines::Visible().size(), 1u);  // the frame's own line is gone
  EXPECT_EQ(DebugLines::Visible()[0].end, Vector3(0, 1, 0));
  // Now 0.3 s have passed since the drawing, beyond the 0.25 s of the red line; at 0.1 s it still
  // showed.
  Frames(2, 0.1f);
  EXPECT_TRUE(DebugLines::Visible().empty());
}

TEST_F(DebugLinesTest, AResetClearsTheLines) {
  // The long duration leaves the reset as the one thing that can remove the line.
  DebugLines::DrawLine({0, 0, 0}, {1, 0, 0}, Color::White(), 100);
  Engine::Reset();
  EXPECT_TRUE(DebugLines::Visible().empty());
}

}  // namespace
}  // namespace engine
