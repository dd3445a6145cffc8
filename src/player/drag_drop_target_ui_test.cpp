/*
 * Drags elements onto drop targets with a simulated pointer and checks three things: what the
 * target decides, where the element ends up, and which events and log lines come out. The fixture
 * collects events in events_ as "object:event" names in the order they were raised, and EventsOf
 * picks entries out of that list. Acceptance shows as a new parent and one allowed drop less,
 * refusal as a cancel event and the old parent. The last test runs the same rules on a board
 * loaded from a scene file.
 */
#include "player/drag_drop_target_ui.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "player/drag_drop_fixture.h"
#include "player/drag_event_exposer.h"

namespace Core {
namespace {

using engine::LogLevel;
using engine::Vector2;
using Names = std::vector<std::string>;

class DragDropTargetUITest : public DragDropTest {};

TEST_F(DragDropTargetUITest, ValidatesEachDropByLayerAndAllowedCount) {
  struct Case {
    const char* what;
    const char* targetLayer;
    const char* itemLayer;
    int allowedBefore;
    bool accepted;
    int allowedAfter;
    const char* warning;  // empty: none
  };
  // The two rows with no drop left differ only in the layer. With a matching layer the count is
  // reached and its warning logged; with another layer nothing is logged, because the layer is
  // checked before a drop is spent. An unlimited count stays at -1, while 2 becomes 1 and 1
  // becomes 0 on acceptance.
  const Case cases[] = {
      {"an empty target layer takes any layer", "", "Plates", -1, true, -1, ""},
      {"blanks and letter case do not matter", "Cups", "  cUPS ", 2, true, 1, ""},
      {"the last allowed drop", "Cups", "Cups", 1, true, 0, ""},
      {"no drop left", "Cups", "Cups", 0, false, 0, "Allowed drop count exceeded!"},
      {"another layer spends no allowed drop", "Cups", "Plates", 2, false, 2, ""},
      {"another layer with no drop left", "Cups", "Plates", 0, false, 0, ""},
  };
  float x = -50;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Events and log lines pile up over the whole test, so both are emptied for each row;
    // otherwise the counts below would include the rows before.
    events_.clear();
    log.Clear();
    DragDropTargetUI& locker =
        Target(std::string("Locker") + c.what, {x, 0}, c.targetLayer, c.allowedBefore);
    x += 1;  // each new target lies on top of the ones before it
    DraggableUIElement& item = Item(std::string("Item") + c.what, {-250, 0}, c.itemLayer);

    Drag(At(item), At(locker));

    const std::string l = std::string("Locker") + c.what;
    const std::string i = std::string("Item") + c.what;
    // The drop itself is reported whatever the outcome; only the success, fail and cancel events
    // below depend on it.
    EXPECT_EQ(EventsOf(l + ":d"), (Names{l + ":drop"}));
    EXPECT_EQ(EventsOf(l + ":success").size(), c.accepted ? 1u : 0u);
    EXPECT_EQ(EventsOf(l + ":fail").size(), c.accepted ? 0u : 1u);
    EXPECT_EQ(EventsOf(i + ":cancel").size(), c.accepted ? 0u : 1u);
    // A refused element goes back to the shelf it was created on; an accepted one becomes the
    // target's child.
    EXPECT_EQ(item.Owner().Parent(), c.accepted ? &locker.Owner() : shelf_);
    EXPECT_EQ(item.enabled(), !c.accepted);  // dropped elements go quiet by default
    EXPECT_EQ(locker.AllowedDropCount(), c.allowedAfter);
    // Without an expected warning the whole log has to be free of warnings, not just of lines
    // about this target.
    if (*c.warning)
      EXPECT_EQ(log.Count(LogLevel::Warning, l + ": " + c.warning), 1);
    else
      EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    // The next row creates its item at the same spot, so this row's objects are switched off to
    // keep the pointer from hitting them.
    locker.Owner().SetActive(false);
    item.Owner().SetActive(false);
  }
}

// The single allowed drop has to survive the plate: the count stays 1 after the refusal and
// reaches 0 only with the cup.
TEST_F(DragDropTargetUITest, ARefusedDropLeavesTheLastSlotForARightItem) {
  DragDropTargetUI& locker = Target("Locker", {200, 0}, "Cups", 1);
  DraggableUIElement& plate = Item("Plate", {-250, 100}, "Plates");
  DraggableUIElement& cup = Item("Cup", {-250, -100}, "Cups");

  Drag(At(plate), At(locker));
  EXPECT_EQ(plate.Owner().Parent(), shelf_);
  EXPECT_EQ(locker.AllowedDropCount(), 1);

  Drag(At(cup), At(locker));
  EXPECT_EQ(cup.Owner().Parent(), &locker.Owner());
  EXPECT_EQ(locker.AllowedDropCount(), 0);
}

TEST_F(DragDropTargetUITest, TheDropIsHeardBeforeTheOutcomeAndTheOutcomeBeforeTheEndOfTheDrag) {
  DragDropTargetUI& locker = Target("Locker", {200, 0});
  DraggableUIElement& cup = Item("Cup");
  Drag(At(cup), At(locker));
  // The outcome has to come before the element's end of drag, because the element then reads the
  // used mark to choose between staying and going back.
  EXPECT_EQ(events_,
            (Names{"Cup:begin", "Locker:enter", "Locker:drop", "Locker:success", "Cup:end"}));
  // All listeners must have been given the same event data object, since the target's used mark
  // reaches the element through it.
  for (auto* d : data_) EXPECT_EQ(d, data_.front());
}

TEST_F(DragDropTargetUITest, PlainHoveringRaisesNoDragEnterOrExit) {
  Target("Locker", {200, 0});
  ClickAt(*pointer_, {600, 300});
  pointer_->SetPointerPosition({100, 100});
  Frames(1);
  EXPECT_TRUE(events_.empty());
}

TEST_F(DragDropTargetUITest, AnElementDroppedBackOnItsOwnTargetIsRefusedAndPutBackInPlace) {
  DragDropTargetUI& locker = Target("Locker", {200, 0});
  // The first element takes sibling index 0, so the cup's index to be restored is 1 and a reset to
  // the front would show.
  DraggableUIElement& first = Item("First", {200, 20}, "", &locker.Owner());
  DraggableUIElement& cup = Item("Cup", {200, -20}, "", &locker.Owner());
  const engine::Vector3 home = cup.GetTransform().localPosition();
  ASSERT_EQ(cup.Owner().SiblingIndex(), 1);

  // The release point lies 40 units off the centre on both axes but still on the target, so the
  // cup has really moved and only a restore can bring it back to its home position.
  Drag(At(cup), At(locker) + Vector2(40, 40));

  EXPECT_EQ(log.Count(LogLevel::Warning, "Draggable Element originated from this control."), 1);
  EXPECT_EQ(EventsOf("Locker:d"), (Names{"Locker:drop"}));
  EXPECT_EQ(EventsOf("Locker:fail").size(), 1u);
  EXPECT_EQ(EventsOf("Cup:cancel").size(), 1u);
  // The parent alone proves little here, as it is the same before and after; the sibling index and
  // local position tell whether the cup was put back.
  EXPECT_EQ(cup.Owner().Parent(), &locker.Owner());
  EXPECT_EQ(cup.Owner().SiblingIndex(), 1);
  EXPECT_EQ(cup.GetTransform().localPosition(), home);
  EXPECT_TRUE(first.enabled());
}

TEST_F(DragDropTargetUITest, AnObjectThatIsNoDraggableElementIsRefused) {
  DragDropTargetUI& locker = Target("Locker", {200, 0});
  engine::ui::Image& rag = testing_support::UiBuilder::Image("Rag", *shelf_, {0, 0}, {60, 60});
  // The exposer gives the image drag handlers, so a drag does start, but it is no
  // DraggableUIElement and the target finds nothing it can adopt.
  rag.Owner().AddComponent<DragEventExposer>();
  Drag(At(rag), At(locker));
  EXPECT_EQ(log.Count(LogLevel::Warning,
                      "Dropped object has no component deriving from DraggableUIElement"),
            1);
  EXPECT_EQ(EventsOf("Locker:"), (Names{"Locker:enter", "Locker:drop", "Locker:fail"}));
}

TEST_F(DragDropTargetUITest, AnElementLeftEnabledCanBeDraggedOnToTheNextTarget) {
  DragDropTargetUI& first = Target("First", {0, 150});
  DragDropTargetUI& second = Target("Second", {200, -150});
  DraggableUIElement& cup = Item("Cup");
  cup.disableWhenDropped = false;
  // The scale starts away from 1, so the scale of 1 checked after the drop has to come from a
  // reset.
  cup.GetTransform().SetLocalScale({3, 3, 3});

  Drag(At(cup), At(first));
  ASSERT_EQ(cup.Owner().Parent(), &first.Owner());
  EXPECT_TRUE(cup.enabled());
  EXPECT_EQ(cup.GetTransform().localScale(), engine::Vector3(1, 1, 1));

  // The second drag starts inside the first target, which is then the former parent; the second
  // target is another object and may therefore adopt the cup.
  Drag(At(cup), At(second));
  EXPECT_EQ(cup.Owner().Parent(), &second.Owner());
}

TEST_F(DragDropTargetUITest, ADisabledDroppedElementNoLongerDrags) {
  DragDropTargetUI& locker = Target("Locker", {200, 0});
  DraggableUIElement& cup = Item("Cup");
  Drag(At(cup), At(locker));
  // Clears what the successful drag raised, so that the list stays empty only if the second drag
  // raises nothing for the cup.
  events_.clear();
  Drag(At(cup), {600, 500});
  EXPECT_TRUE(EventsOf("Cup").empty());
  EXPECT_EQ(cup.Owner().Parent(), &locker.Owner());
}

TEST_F(DragDropTargetUITest, DropLinesAreWrittenOnlyWithDebugOn) {
  // Both passes make the same drop, and each line has to be present exactly when debug is on.
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    log.Clear();
    DragDropTargetUI& locker = Target(debug ? "Loud" : "Quiet", {200, 0});
    locker.devDebug = debug;
    DraggableUIElement& cup = Item(debug ? "LoudCup" : "QuietCup");
    Drag(At(cup), At(locker));
    EXPECT_EQ(log.Contains("DROP: " + cup.Owner().Name()), debug);
    EXPECT_EQ(log.Contains(".HandleOnDragEnterInternal() EventData: "), debug);
    EXPECT_EQ(log.Contains(": HandleOnDrop(" + cup.Owner().Name() + ") EventData: "), debug);
    // The second target is created at the same place, so the first one must be out of the way.
    locker.Owner().SetActive(false);
  }
}

// The stowage board of the content: items go into the locker of their kind only.
TEST_F(DragDropTargetUITest, TheStowageBoardTakesEachItemIntoItsOwnLockerOnly) {
  ASSERT_TRUE(engine::SceneFile::BuildFromFile(*engine::Scenes::GetActiveScene(),
                                               SIM_CONTENT_DIR "/scenes/LockerStowage.json"));
  engine::SceneObject* shelf = engine::Scenes::Find("LockerCanvas/Shelf");
  engine::SceneObject* safety = engine::Scenes::Find("LockerCanvas/SafetyLocker");
  engine::SceneObject* galley = engine::Scenes::Find("LockerCanvas/GalleyLocker");
  ASSERT_TRUE(shelf && safety && galley);
  // Drags the item from wherever earlier rows left it, the shelf or one of the lockers, and
  // returns its parent afterwards.
  auto place = [&](const std::string& item, engine::SceneObject* locker) {
    engine::SceneObject* object = shelf->FindChild(item);
    if (!object) object = safety->FindChild(item);
    if (!object) object = galley->FindChild(item);
    EXPECT_NE(object, nullptr) << item;
    if (!object) return object;
    Drag(At(*object->GetComponent<DraggableUIElement>()),
         At(*locker->GetComponent<DragDropTargetUI>()));
    return object->Parent();
  };
  struct Case {
    const char* item;
    engine::SceneObject* locker;
    engine::SceneObject* endsIn;
  };
  // The rows build on each other: the knife refused by the safety locker is back on the shelf when
  // the next row drags it to the galley.
  const Case cases[] = {
      {"LifeJacket", safety, safety}, {"Knife", safety, shelf},  // the wrong locker sends it back
      {"Knife", galley, galley},      {"Ladle", galley, galley},
      {"Helmet", galley, shelf},      {"Helmet", safety, safety},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " into " + c.locker->Name());
    EXPECT_EQ(place(c.item, c.locker), c.endsIn);
  }
  EXPECT_EQ(shelf->ChildCount(), 0);
  // Each locker has accepted two items, so a count of 0 also shows that the refused knife and
  // helmet spent nothing.
  EXPECT_EQ(safety->GetComponent<DragDropTargetUI>()->AllowedDropCount(), 0);
  EXPECT_EQ(galley->GetComponent<DragDropTargetUI>()->AllowedDropCount(), 0);
}

}  // namespace
}  // namespace Core
