/*
 * Tests the drawn cursor in two settings. The first fixture has no image and checks the
 * bookkeeping: the direct cursor, the sprite stack, the default, and the links to the cursor
 * stack, the behaviour states' images and the player control. The second adds a canvas with an
 * image, so that the per-frame work on visibility and position can be observed. Both set the
 * default cursor before running the first frame, because Start copies the default into the direct
 * cursor.
 */
#include "ui/widgets/mouse_drawing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/settings.h"
#include "characters/ai_mouse_pointer.h"
#include "dialogs/storyline.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "player/cursor_stack.h"
#include "player/player_control.h"
#include "player/pointer.h"
#include "tests/support/cursor_doubles.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/ui_test_scene.h"

namespace Core {
namespace {

// Each call makes a distinct sprite, even for a repeated name. That matters because
// PushCursorState compares names, while ChangeToNewCursor and ImageToDraw compare pointers.
engine::SpritePtr MakeSprite(const std::string& name) {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = name;
  return sprite;
}

class MouseDrawingTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    mouse = engine::SceneObject::Create("Cursor")->AddComponent<MouseDrawing>();
    mouse->SetDefaultCursor(arrow);
    Frames(1);  // the start step
  }

  // Lists the names from the top of the stack downwards. It reads each sprite's name without a
  // null check, so it suits only stacks free of null sprites.
  std::vector<std::string> Stack() const {
    std::vector<std::string> names;
    for (const auto& sprite : mouse->CurrentCursors()) names.push_back(sprite->name);
    return names;
  }

  engine::SpritePtr arrow = MakeSprite("arrow");
  engine::SpritePtr hand = MakeSprite("hand");
  engine::SpritePtr talk = MakeSprite("talk");
  MouseDrawing* mouse = nullptr;
};

TEST_F(MouseDrawingTest, StartsShowingWithoutAStoryline) {
  EXPECT_TRUE(mouse->Show());
  EXPECT_EQ(mouse->CurrentCursor(), "default");
  // The default arrow is set, but it is not placed on the stack, so the stack's top is still null.
  EXPECT_EQ(mouse->GetCurrentCursorTexture(), nullptr);
}

TEST_F(MouseDrawingTest, TheStorylinesDefaultCursorIsTakenAtStart) {
  engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
  auto* storyline = engine::SceneObject::Create("Story")->AddComponent<Storyline>();
  storyline->debugLevel = Storyline::TraceLevel::Off;
  storyline->cursorDefault = talk;
  auto* later = engine::SceneObject::Create("Cursor 2")->AddComponent<MouseDrawing>();
  // Pushed ahead of the start step to give the later reset a stack entry to clear.
  later->PushCursorState(hand);
  Frames(1);
  EXPECT_EQ(later->DefaultCursor(), talk);
  EXPECT_EQ(later->CurrentCursorSprite(), talk);
  later->ChangeToDefaultImmediate();
  EXPECT_TRUE(later->CurrentCursors().empty());
  EXPECT_EQ(later->CurrentCursorSprite(), talk);
}

TEST_F(MouseDrawingTest, TheDefaultEmptiesTheStackAndReplacesTheDirectCursor) {
  mouse->ChangeToNewCursor(hand);
  // The direct change starts the stack as {hand}, and the push puts talk in front of it without
  // touching the direct cursor. The two sources therefore differ, and the reset has to restore
  // both.
  mouse->PushCursorState(talk);
  ASSERT_EQ(Stack(), (std::vector<std::string>{"talk", "hand"}));
  ASSERT_EQ(mouse->CurrentCursorSprite(), hand);

  mouse->ChangeToDefaultImmediate();
  EXPECT_TRUE(mouse->CurrentCursors().empty());
  EXPECT_EQ(mouse->CurrentCursorSprite(), arrow);
  EXPECT_EQ(mouse->CurrentCursor(), "default");
}

TEST_F(MouseDrawingTest, TheDefaultAlsoForgetsTheImagesOfTheBehaviourStates) {
  // Two states have pushed their images; a state counts by its address only (the kernel that
  // makes them is not part of this build), so any two addresses stand for two states.
  const int talking = 0, watching = 0;
  const auto* first = reinterpret_cast<const AIState*>(&talking);
  const auto* second = reinterpret_cast<const AIState*>(&watching);
  AIMousePointer::PushMousePointer(first, talk);
  AIMousePointer::PushMousePointer(second, hand);
  ASSERT_EQ(AIMousePointer::Stack().size(), 2u);

  // This clears the record of which state pushed what, not the pointer's images. Both counts start
  // from two pushes, and just the first drops to zero.
  mouse->ChangeToDefaultImmediate();
  EXPECT_TRUE(AIMousePointer::Stack().empty());
  EXPECT_EQ(Pointer::CursorImages().size(), 2u) << "the pointer's own stack is left alone";
  // A state taking its image back later no longer pops what someone else showed since.
  AIMousePointer::PopMousePointer(second, hand);
  EXPECT_EQ(Pointer::CursorImages().size(), 2u);
}

TEST_F(MouseDrawingTest, TheStackHoldsEachNameOnceAndPopsOnlyAMatchingTop) {
  mouse->PushCursorState(hand);
  mouse->PushCursorState(talk);
  mouse->PushCursorState(MakeSprite("hand"));  // same name, another sprite
  EXPECT_EQ(Stack(), (std::vector<std::string>{"talk", "hand"}));
  EXPECT_EQ(mouse->CurrentCursor(), "talk");
  EXPECT_EQ(mouse->GetCurrentCursorTexture(), talk);

  // Popping by name looks at the top alone. With {talk, hand}, "hand" removes nothing and "talk"
  // leaves {hand}.
  mouse->PopCursorState("hand");
  EXPECT_EQ(Stack(), (std::vector<std::string>{"talk", "hand"})) << "not on top: kept";
  mouse->PopCursorState("talk");
  EXPECT_EQ(Stack(), (std::vector<std::string>{"hand"}));
  EXPECT_TRUE(mouse->PopCursorState());
  EXPECT_FALSE(mouse->PopCursorState()) << "empty";
  mouse->PopCursorState("hand");  // empty: nothing to do
  EXPECT_TRUE(mouse->CurrentCursors().empty());
}

TEST_F(MouseDrawingTest, ChangingToTheCurrentCursorLeavesTheStackAlone) {
  mouse->ChangeToNewCursor(hand);
  mouse->PushCursorState(talk);
  // Hand is still the direct cursor although talk lies above it, so the call returns early and
  // keeps both entries. Changing to talk differs from the direct cursor and rebuilds the stack as
  // {talk}, even though talk was already in it.
  mouse->ChangeToNewCursor(hand);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"talk", "hand"}));
  mouse->ChangeToNewCursor(talk);
  EXPECT_EQ(Stack(), (std::vector<std::string>{"talk"}));
  EXPECT_EQ(mouse->CurrentCursorSprite(), talk);
}

TEST_F(MouseDrawingTest, TheControlFindsTheScenesCursorOnFirstUseAndAgainOnceItIsGone) {
  auto* control = engine::SceneObject::Create("Player")->AddComponent<PlayerControl>();
  EXPECT_EQ(control->Mouse(), mouse);
  engine::Engine::DestroyImmediate(&mouse->Owner());
  // The null answer must not be remembered by the control, or the cursor created next would not be
  // found.
  EXPECT_EQ(control->Mouse(), nullptr);
  auto* next = engine::SceneObject::Create("Cursor 2")->AddComponent<MouseDrawing>();
  EXPECT_EQ(control->Mouse(), next);
}

// ---- The cursor stack and the drawing

TEST_F(MouseDrawingTest, TheCursorStacksChangesReachTheCursorUntilItIsGone) {
  // The push arrives through the handler registered in Start. SetCursor passes the sprite to
  // ChangeToNewCursor, so "drag" becomes both the stack's top and the direct cursor.
  CursorStack::PushCursor(testsupport::NamedCursor("drag"));
  EXPECT_EQ(mouse->CurrentCursor(), "drag");
  EXPECT_EQ(mouse->CurrentCursorSprite()->name, "drag");
  CursorStack::ResetCursor();
  EXPECT_TRUE(mouse->CurrentCursors().empty());
  EXPECT_EQ(mouse->CurrentCursorSprite(), arrow);
  CursorStack::PushCursor(nullptr);
  EXPECT_EQ(mouse->CurrentCursorSprite(), arrow) << "a null image leaves what is shown";

  // Destroying the owner runs OnDestroy, which unregisters the handler. Without that, the next
  // push would call into a destroyed component.
  engine::Engine::DestroyImmediate(&mouse->Owner());
  CursorStack::PushCursor(testsupport::NamedCursor("after"));  // reaches nobody, and no crash
  EXPECT_EQ(CursorStack::CursorImages().back()->Sprite()->name, "after");
}

TEST_F(MouseDrawingTest, ACursorStackedBeforeTheStartIsDrawnFromTheFirstFrame) {
  // The push must come before the new component's first frame, so that the cursor can reach it
  // only as a result of registering in Start. Start then sets the direct cursor to arrow, and
  // ImageToDraw falls through to the stack's "drag".
  CursorStack::PushCursor(testsupport::NamedCursor("drag"));
  auto* later = engine::SceneObject::Create("Cursor 2")->AddComponent<MouseDrawing>();
  later->SetDefaultCursor(arrow);
  Frames(1);
  EXPECT_EQ(later->CurrentCursor(), "drag");
  EXPECT_EQ(later->CurrentCursorSprite(), arrow) << "the start sets the direct cursor after";
  ASSERT_NE(later->ImageToDraw(), nullptr);
  EXPECT_EQ(later->ImageToDraw()->name, "drag");
}

TEST_F(MouseDrawingTest, TheImageToDrawIsWhateverIsNotTheDefault) {
  EXPECT_EQ(mouse->ImageToDraw(), nullptr);
  // The stack {arrow} counts as nothing to draw, because its top equals the default. Pushing hand
  // gives {hand, arrow} and hand is drawn, until the direct talk takes precedence.
  mouse->PushCursorState(arrow);
  EXPECT_EQ(mouse->ImageToDraw(), nullptr) << "the default on top draws the system cursor";
  mouse->PushCursorState(hand);
  EXPECT_EQ(mouse->ImageToDraw(), hand);
  mouse->ChangeToNewCursor(talk);
  EXPECT_EQ(mouse->ImageToDraw(), talk);
}

// Supplies what Update needs to place an image: a drawn image whose parent has a rectangle, here
// 800 by 600. The image is assigned before the first frame runs.
class MouseDrawingFrameTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::ui::Canvas& canvas = testing_support::UiBuilder::Canvas();
    engine::ui::RectTransform& area =
        testing_support::UiBuilder::Rect("Area", canvas.Owner(), {0, 0}, {800, 600});
    drawn = &testing_support::UiBuilder::Image("Pointer", area.Owner(), {0, 0}, {32, 32});
    mouse = engine::SceneObject::Create("Cursor")->AddComponent<MouseDrawing>();
    mouse->mousePointer = drawn;
    mouse->SetDefaultCursor(arrow);
    Frames(1);
  }
  engine::SpritePtr arrow = testsupport::NamedSprite("arrow");
  engine::SpritePtr hand = testsupport::NamedSprite("hand");
  engine::ui::Image* drawn = nullptr;
  MouseDrawing* mouse = nullptr;
};

TEST_F(MouseDrawingFrameTest, ADrawnImageFollowsThePointerInsteadOfTheSystemCursor) {
  mouse->ChangeToNewCursor(hand);
  // Measured from the centre at (400, 300), the pointer at (500, 250) lies at (500 - 400, 250 -
  // 300) = (100, -50).
  engine::Input::SetMousePosition({500, 250});
  Frames(2);
  EXPECT_FALSE(engine::Cursor::visible());
  EXPECT_TRUE(drawn->enabled());
  EXPECT_EQ(drawn->sprite(), hand);
  // The area is centred on the 800 x 600 screen, so its local origin is the screen centre.
  EXPECT_NEAR(mouse->MousePosInRect().x, 100, 1e-3);
  EXPECT_NEAR(mouse->MousePosInRect().y, -50, 1e-3);
  EXPECT_NEAR(drawn->Owner().GetTransform().localPosition().x, 100, 1e-3);

  // The direct cursor is arrow again and the stack is empty, so ImageToDraw returns null and the
  // system cursor comes back.
  mouse->ChangeToDefaultImmediate();
  Frames(1);
  EXPECT_TRUE(engine::Cursor::visible());
  EXPECT_FALSE(drawn->enabled());
}

TEST_F(MouseDrawingFrameTest, ALockedOrHiddenCursorShowsNeitherCursor) {
  mouse->ChangeToNewCursor(hand);
  engine::Cursor::SetLockState(engine::CursorLockMode::Locked);
  Frames(1);
  EXPECT_FALSE(engine::Cursor::visible());
  EXPECT_FALSE(drawn->enabled());
  // The lock is released first, so that the switched-off show flag alone must keep both cursors
  // hidden. Otherwise hand would be drawn in this frame.
  engine::Cursor::SetLockState(engine::CursorLockMode::None);
  mouse->SetShow(false);
  Frames(1);
  EXPECT_FALSE(engine::Cursor::visible());
  EXPECT_FALSE(drawn->enabled());
}

TEST_F(MouseDrawingFrameTest, WithoutCustomPointersTheSystemCursorAlwaysShowsWhileFree) {
  Settings::Instance().displayCustomMousePointers = false;
  mouse->ChangeToNewCursor(hand);
  // Hidden beforehand, so that a visible cursor afterwards can only come from the frame's update.
  engine::Cursor::SetVisible(false);
  Frames(1);
  EXPECT_TRUE(engine::Cursor::visible());
}

}  // namespace
}  // namespace Core
