/*
 * Exercises the draggable element through simulated pointer drags and checks what it leaves
 * behind: parent, sibling index, position, event order and log lines. The fixture supplies the
 * canvas, the shelf that items start on and the drag helpers. Tests that look at the state in
 * mid-drag pass release=false, check, and then call Release to end the same drag.
 */
#include "player/draggable_ui_element.h"

#include <gtest/gtest.h>

#include "engine/ui/layout_element.h"
#include "player/drag_drop_fixture.h"

namespace Core {
namespace {

using engine::Vector2;
using Names = std::vector<std::string>;

class DraggableUIElementTest : public DragDropTest {};

// The cup is made between two siblings, so its index is neither first nor last. A return that
// merely re-parented it would append it after the plate and fail the index check.
TEST_F(DraggableUIElementTest, DroppedOnEmptySpaceItReturnsHomeAndCancelsBeforeTheEnd) {
  Item("Spacer", {-250, 100});
  DraggableUIElement& cup = Item("Cup", {-250, -100});
  Item("Plate", {-250, 0});
  cup.debug = true;
  const engine::Vector3 home = cup.GetTransform().localPosition();
  const int index = cup.Owner().SiblingIndex();

  Drag(At(cup), {300, 500});

  EXPECT_EQ(EventsOf("Cup"), (Names{"Cup:begin", "Cup:cancel", "Cup:end"}));
  EXPECT_EQ(cup.Owner().Parent(), shelf_);
  EXPECT_EQ(cup.Owner().SiblingIndex(), index);
  EXPECT_EQ(cup.GetTransform().localPosition(), home);
  EXPECT_TRUE(cup.enabled());
  EXPECT_TRUE(log.Contains("Cup: Drag cancelled"));
  EXPECT_TRUE(log.Contains("HandleOnEndDrag() Event.Used? = False"));
  // One record for the whole drag.
  for (auto* d : data_) EXPECT_EQ(d, data_.front());
}

// The scale of 2 set before the drag must read 1 while dragged, which shows the default scale
// reset on grab.
TEST_F(DraggableUIElementTest, WhileDraggedItLetsThePointerThroughAndLeavesItsLayout) {
  DraggableUIElement& cup = Item("Cup");
  auto* layout = cup.Owner().AddComponent<engine::ui::LayoutElement>();
  cup.GetTransform().SetLocalScale({2, 2, 2});

  Drag(At(cup), {400, 300}, /*release=*/false);
  EXPECT_TRUE(cup.IsBeingDragged());
  EXPECT_FALSE(cup.CanvasGroup()->blocksRaycasts);
  EXPECT_TRUE(layout->ignoreLayout());
  EXPECT_EQ(cup.Owner().Parent(), &canvas_->Owner());
  EXPECT_EQ(cup.GetTransform().localScale(), engine::Vector3(1, 1, 1));
  EXPECT_TRUE(cup.IsFormerParent(&shelf_->GetTransform()));

  Release();
  EXPECT_FALSE(cup.IsBeingDragged());
  EXPECT_TRUE(cup.CanvasGroup()->blocksRaycasts);
  EXPECT_FALSE(layout->ignoreLayout());
}

TEST_F(DraggableUIElementTest, ItFollowsThePointerKeepingTheGrabOffsetOnlyWithPreciseGrab) {
  struct Case {
    bool precise;
    Vector2 centreMoves;  // how far the centre goes with the pointer moved by (200, 50)
  };
  // Grabbed 20 px right of and 10 px off its centre, lifted where it is. Without precise grab the
  // centre jumps to the pointer; with it the element keeps the offset it had when the drag began,
  // one step (a quarter of the way) in.
  const Case cases[] = {{false, {220, 60}}, {true, {150, 37.5f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.precise);
    DraggableUIElement& cup = Item(c.precise ? "Precise" : "Centred");
    cup.usePreciseGrab = c.precise;
    cup.unparentWithWorldPositionStays = true;
    const Vector2 start = At(cup);
    Drag(start + Vector2(20, 10), start + Vector2(220, 60), /*release=*/false);
    const Vector2 moved = At(cup) - start;
    EXPECT_NEAR(moved.x, c.centreMoves.x, 0.01f);
    EXPECT_NEAR(moved.y, c.centreMoves.y, 0.01f);
    Release();
    // Both cases use the same default place, so the first item is switched off to keep it from
    // taking the second grab.
    cup.Owner().SetActive(false);
  }
}

TEST_F(DraggableUIElementTest, AGivenDragParentTakesTheElementInsteadOfTheCanvas) {
  DraggableUIElement& cup = Item("Cup");
  engine::SceneObject& lift = testing_support::UiBuilder::Rect("Lift", canvas_->Owner()).Owner();
  EXPECT_EQ(cup.GetDragParent(), &canvas_->Owner().GetTransform());
  cup.SetDragParent(&lift.GetTransform());
  Drag(At(cup), {400, 500}, /*release=*/false);
  EXPECT_EQ(cup.Owner().Parent(), &lift);
  Release();
  EXPECT_EQ(cup.Owner().Parent(), shelf_);
}

TEST_F(DraggableUIElementTest, LayerIdsAreTrimmedWhenTheComponentWakes) {
  EXPECT_EQ(Item("Cup", {-250, 0}, "  Cups \t").EventLayerId(), "Cups");
  EXPECT_EQ(Item("Plate", {-250, 0}, "").EventLayerId(), "");
}

// The element is built by hand here to leave out the canvas group; the drag must still bring it
// back to the shelf.
TEST_F(DraggableUIElementTest, WithoutACanvasGroupTheDragStillWorksAndSaysWhatIsMissing) {
  engine::ui::Image& image = testing_support::UiBuilder::Image("Bare", *shelf_, {0, 0}, {60, 60});
  auto* bare = image.Owner().AddComponent<DraggableUIElement>();
  Drag(At(*bare), {600, 500});
  EXPECT_TRUE(log.Contains("Bare: a draggable element needs a canvas group"));
  EXPECT_EQ(bare->Owner().Parent(), shelf_);
}

}  // namespace
}  // namespace Core
