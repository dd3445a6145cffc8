/*
 * Runs VirtualPointer on a test canvas with a simulated mouse and checks its visibility,
 * placement, lock modes, cursor images, takeover and focus handling. Make builds a configured
 * pointer and MouseAt moves the mouse; both run a frame, so the expectations see the state after
 * Update. The checks mostly go through the static front, and so concern whichever instance is
 * current.
 */
#include "player/virtual_pointer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/input.h"
#include "engine/ui/drawn_cursor.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/cursor_doubles.h"
#include "tests/support/ui_test_scene.h"

namespace Core {
namespace {

using engine::Cursor;
using engine::CursorLockMode;
using engine::Input;
using engine::Vector2;
using Source = VirtualPointer::DeltaSource;
using testing_support::UiBuilder;

std::shared_ptr<CursorAsset> ArrowAsset() {
  auto asset = std::make_shared<CursorAsset>();
  asset->sprite = testsupport::NamedSprite("arrow");
  asset->size = {24, 24};
  return asset;
}

// A pointer rectangle with its image inside a full-screen container on an 800 x 600 screen.
class VirtualPointerTest : public testing_support::UiTest {
 protected:
  VirtualPointer* Make(Source source, std::shared_ptr<CursorAsset> asset = ArrowAsset(),
                       const std::string& name = "Pointer") {
    if (!canvas) canvas = &UiBuilder::Canvas();
    auto& rect = UiBuilder::Rect(name, canvas->Owner(), {0, 0}, {16, 16});
    // The object stays inactive while its fields are set, because OnAwake already reads
    // defaultCursor when it applies the default image.
    rect.Owner().SetActive(false);
    // The fixture keeps the image of the latest Make only; an earlier pointer's image is no longer
    // reachable through it.
    image = rect.Owner().AddComponent<engine::ui::Image>();
    auto* pointer = rect.Owner().AddComponent<VirtualPointer>();
    pointer->inputSource = source;
    pointer->defaultCursor = std::move(asset);
    rect.Owner().SetActive(true);
    Frames(1);
    return pointer;
  }
  static void MouseAt(Vector2 p) {
    Input::SetMousePosition(p);
    Frames(1);
  }

  engine::ui::Canvas* canvas = nullptr;
  engine::ui::Image* image = nullptr;
};

TEST_F(VirtualPointerTest, DirectInputHidesThePointerOutsideTheScreenFrameOnlyInAWindow) {
  struct Case {
    const char* name;
    bool fullScreen;
    int lock;
    Vector2 mouse;
    bool pointerShown;
  };
  // The frame covers x from 1 to below 800 and y from 1 to below 600, so x = 0 and y = 600 both
  // fall outside. The last two rows reuse the outside point (0, 300) to show that full screen and
  // a lock each skip the check.
  const Case cases[] = {
      {"inside", false, Pointer::kFree, {400, 300}, true},
      {"left the window", false, Pointer::kFree, {0, 300}, false},
      {"past the top", false, Pointer::kFree, {400, 600}, false},
      {"full screen", true, Pointer::kFree, {0, 300}, true},
      {"locked", false, Pointer::kLocked, {0, 300}, true},
  };
  Make(Source::Direct);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Screen::SetFullScreen(c.fullScreen);
    VirtualPointer::SetLockState(c.lock);
    // An earlier row may have hidden the pointer, and in the full-screen and locked rows nothing
    // in the frame would show it again.
    VirtualPointer::SetIsEnabled(true);
    MouseAt(c.mouse);
    EXPECT_EQ(VirtualPointer::IsEnabled(), c.pointerShown);
    EXPECT_EQ(image->enabled(), c.pointerShown);
    EXPECT_EQ(Cursor::visible(), !c.pointerShown);
  }
  // Back inside the pointer shows again.
  engine::Screen::SetFullScreen(false);
  VirtualPointer::SetLockState(Pointer::kFree);
  MouseAt({0, 300});
  MouseAt({400, 300});
  EXPECT_TRUE(VirtualPointer::IsEnabled());
  EXPECT_FALSE(Cursor::visible());
}

TEST_F(VirtualPointerTest, PlacementByInputAndLock) {
  struct Case {
    const char* name;
    Source source;
    int lock;
    Vector2 start;      // where the pointer is put first (axis input only)
    Vector2 mouseMove;  // from (400, 300); the raw axis reads 0.1 per pixel
    Vector2 expected;
  };
  // The gain is 20 at sensitivity 1, so at 0.1 per pixel each mouse pixel moves the cursor 2. The
  // axis row goes from (100, 100) by (5, -10) to (105, 90); the clamped row would reach (805, -7)
  // and stops at (800, 0). Locked, direct input adds (-1, 18.5) to the centre (400, 300), while
  // axis input adds nothing.
  const Case cases[] = {
      {"direct follows the mouse", Source::Direct, Pointer::kFree, {0, 0}, {30, -20}, {430, 280}},
      {"direct locked", Source::Direct, Pointer::kLocked, {0, 0}, {30, -20}, {399, 318.5f}},
      {"axis", Source::RawAxis, Pointer::kFree, {100, 100}, {2.5f, -5}, {105, 90}},
      {"axis clamped", Source::RawAxis, Pointer::kFree, {795, 3}, {5, -5}, {800, 0}},
      {"axis locked", Source::RawAxis, Pointer::kLocked, {100, 100}, {5, 5}, {400, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualPointer* pointer = Make(c.source);
    // Fixes the starting point, so the second MouseAt yields exactly mouseMove as the axis
    // movement.
    MouseAt({400, 300});
    VirtualPointer::SetLockState(c.lock);
    // Direct input would refuse this write and log an error.
    if (c.source != Source::Direct) VirtualPointer::SetPosition(c.start);
    MouseAt(Vector2(400, 300) + c.mouseMove);
    EXPECT_EQ(VirtualPointer::Position(), c.expected);
    EXPECT_EQ(pointer->PositionSource().Position(), c.expected);
    // Lock modes outlive the pointer, so each row frees its lock and removes its pointer before
    // the next Make.
    VirtualPointer::SetLockState(Pointer::kFree);
    engine::Engine::DestroyImmediate(&pointer->Owner());
  }
}

TEST_F(VirtualPointerTest, AxisInputKeepsItsOwnLockMode) {
  Make(Source::Axis);
  VirtualPointer::SetLockState(Pointer::kLocked);
  // The lock goes into the pointer's own s_lockMode, so the system cursor stays unlocked although
  // the front reports a lock.
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
  EXPECT_EQ(VirtualPointer::LockState(), Pointer::kLocked);
  EXPECT_EQ(Pointer::LockMode(), Pointer::kLocked);
  EXPECT_EQ(VirtualPointer::LastAssignedLockMode(), Pointer::kLocked);
}

TEST_F(VirtualPointerTest, CursorImagesAreAppliedOnlyWithADefaultAsset) {
  Make(Source::Direct);
  EXPECT_EQ(image->sprite()->name, "arrow");
  EXPECT_FALSE(image->raycastTarget);
  Pointer::PushCursor(testsupport::NamedCursor("hand"));
  // The pushed image lands in the override and the base sprite stays "arrow", so the reset below
  // only has to uncover it.
  EXPECT_EQ(image->overrideSprite()->name, "hand");
  Pointer::ResetCursor();
  EXPECT_EQ(image->overrideSprite(), nullptr);
  EXPECT_EQ(image->activeSprite()->name, "arrow");
  // Shown, it tells the platform its image; hidden, it withdraws.
  MouseAt({400, 300});
  ASSERT_TRUE(engine::ui::DrawnCursor::Current());
  EXPECT_EQ(engine::ui::DrawnCursor::Current()->image, "arrow");
  // x = -5 lies left of the frame's edge at 1. The report follows placement in the same Update, so
  // one frame is enough to withdraw it.
  MouseAt({-5, 300});  // out of the window: the pointer hides
  EXPECT_FALSE(engine::ui::DrawnCursor::Current());
}

TEST_F(VirtualPointerTest, WithoutADefaultAssetNothingIsApplied) {
  Make(Source::Direct, nullptr);
  EXPECT_TRUE(log.Contains("Missing a default cursor asset!"));
  // Apply returns at its defaultCursor check, so the pushed image never reaches the UI image.
  Pointer::PushCursor(testsupport::NamedCursor("hand"));
  EXPECT_EQ(image->overrideSprite(), nullptr);
  EXPECT_EQ(image->sprite(), nullptr);
}

TEST_F(VirtualPointerTest, PositionWritesWithDirectInputAreRefused) {
  Make(Source::Direct);
  MouseAt({123, 45});
  VirtualPointer::SetPosition({10, 10});
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Cannot set cursor position in direct mode"), 1);
  // The pointer is still where the mouse put it, so the refused write changed nothing.
  EXPECT_EQ(VirtualPointer::Position(), Vector2(123, 45));
}

TEST_F(VirtualPointerTest, ANewerInstanceTakesOverTheFront) {
  VirtualPointer* older = Make(Source::Direct);
  // Liveness is asked through the reference, since the raw pointer must not be used once the
  // object is gone.
  engine::Ref<engine::SceneObject> olderObject(&older->Owner());
  VirtualPointer* newer = Make(Source::RawAxis, ArrowAsset(), "Newer");
  EXPECT_EQ(&VirtualPointer::Instance(), newer);
  Frames(1);
  EXPECT_FALSE(olderObject.Alive());
  // One handler, not two: the merge took the older pointer's registration away.
  EXPECT_EQ(Pointer::CursorChangeHandlersRegistered(), 1);
  // The state goes to the newcomer, whose input keeps its own lock mode.
  Pointer::SetLockMode(Pointer::kLocked);
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
  EXPECT_EQ(VirtualPointer::LockState(), Pointer::kLocked);
}

TEST_F(VirtualPointerTest, FocusShowsAndHidesThePointer) {
  Make(Source::Direct);
  MouseAt({400, 300});
  // No frame runs between the focus change and the checks. With the mouse at (400, 300), inside
  // the frame, the window-edge check would show the pointer again.
  engine::Engine::SendApplicationFocus(false);
  EXPECT_FALSE(VirtualPointer::IsEnabled());
  EXPECT_TRUE(Cursor::visible());
  engine::Engine::SendApplicationFocus(true);
  EXPECT_TRUE(VirtualPointer::IsEnabled());
  EXPECT_FALSE(Cursor::visible());
}

}  // namespace
}  // namespace Core
