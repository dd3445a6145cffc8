/*
 * Checks the filter against each combination of its setting and the used mark, then checks that
 * drag event records can be emptied and that a drag source hands its event data on to listeners.
 */
#include "player/drag_event_filter_event.h"

#include <gtest/gtest.h>

#include "player/drag_event_exposer.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

class DragEventFilterEventTest : public testsupport::EngineTest {};

TEST_F(DragEventFilterEventTest, OnlyAUsedEventIsFilteredAndOnlyWhenTheFilterAsks) {
  struct Case {
    bool isEventUsed;
    bool used;
    bool filtered;
  };
  // Of the four combinations only the last, a filter that asks and an event that is used, counts
  // as filtered.
  const Case cases[] = {
      {false, false, false}, {false, true, false}, {true, false, false}, {true, true, true}};
  auto* filter = engine::SceneObject::Create("Filter")->AddComponent<DragEventFilterEvent>();
  int filtered = 0, passed = 0;
  filter->onFiltered.AddListener([&] { ++filtered; });
  filter->onPassed.AddListener([&] { ++passed; });
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.isEventUsed << c.used);
    filtered = passed = 0;
    filter->eventFilter.isEventUsed = c.isEventUsed;
    engine::ui::PointerEventData data;
    if (c.used) data.Use();
    filter->FilterEvent(&data);
    EXPECT_EQ(filtered, c.filtered ? 1 : 0);
    EXPECT_EQ(passed, c.filtered ? 0 : 1);
  }
  filtered = passed = 0;
  // A call without data passes even though the last row left the filter asking for used events.
  filter->FilterEvent(nullptr);
  EXPECT_EQ(passed, 1);
}

TEST_F(DragEventFilterEventTest, DragRecordsDropTheirCodeListenersAndASourceRaisesWithTheData) {
  PointerDragEventsCancel events;
  int calls = 0;
  for (PointerEvent* e :
       {&events.onBeginDrag, &events.onDrag, &events.onEndDrag, &events.onCancelDrag})
    e->AddListener([&] { ++calls; });
  // The cancel event belongs to the derived record, so it has to be emptied along with the three
  // it inherits.
  events.RemoveAllListeners();
  for (PointerEvent* e :
       {&events.onBeginDrag, &events.onDrag, &events.onEndDrag, &events.onCancelDrag})
    e->Invoke(nullptr);
  EXPECT_EQ(calls, 0);

  auto* exposer = engine::SceneObject::Create("Source")->AddComponent<DragEventExposer>();
  engine::ui::PointerEventData data;
  engine::ui::PointerEventData* seen = nullptr;
  // OnEndDrag has two forms: without an argument it returns the event to listen to, with event
  // data it raises that event.
  exposer->OnEndDrag().AddListener(
      PointerEvent::DataAction([&](engine::ui::PointerEventData* d) { seen = d; }));
  exposer->OnEndDrag(data);
  EXPECT_EQ(seen, &data);
}

}  // namespace
}  // namespace Core
