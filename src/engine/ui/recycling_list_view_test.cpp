/*
 * Tests the list against a filler of 100 items in a 100 px view: which rows exist, how they are
 * reused, where scrolling lands and what a changed count does. The fixture builds the scene but
 * leaves the list uninitialised, so each test calls Initialize itself. With 20 headers of 60 px
 * and 80 rows of 30 px the content is 3600 px high, and the expected offsets follow from that.
 */
#include "engine/ui/recycling_list_view.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/scroll_rect.h"
#include "tests/support/ui_test_scene.h"

namespace {

using namespace engine;
using namespace engine::ui;
using testing_support::UiBuilder;

// Rows are copies of a 30 px template; every fifth item is a 60 px header.
class Filler : public Component, public IContentFiller {
 public:
  int count = 100;
  Ref<SceneObject> rowTemplate;
  Ref<SceneObject> headerTemplate;
  std::vector<std::pair<int, bool>> calls;  // index, was recycled

  int GetItemCount() override { return count; }
  int GetItemType(int index) override { return index % 5 == 0 ? 1 : 0; }
  // Logs the request, then rewrites the row it was offered or copies the template of the item's
  // type. Setting the text each time matters because a reused row still shows its former item.
  SceneObject* GetListItem(int index, int itemType, SceneObject* existing) override {
    calls.emplace_back(index, existing != nullptr);
    SceneObject* row = existing;
    if (!row) row = Instantiate(itemType == 1 ? *headerTemplate : *rowTemplate);
    row->GetComponentInChildren<Text>(true)->SetText("item " + std::to_string(index));
    return row;
  }
};

class RecyclingListViewTest : public testing_support::UiTest {
 protected:
  // The list sits on the same object as the scroll rect and leaves its own reference unset, so it
  // finds the scroll rect through GetComponent.
  void SetUp() override {
    UiTest::SetUp();
    Canvas& canvas = UiBuilder::Canvas();
    RectTransform& view = UiBuilder::Rect("List", canvas.Owner(), {0, 0}, {300, 100});
    view.Owner().AddComponent<Image>();  // what the pointer hits
    scroll = view.Owner().AddComponent<ScrollRect>();
    scroll->horizontal = false;
    scroll->content = &UiBuilder::Rect("Content", view.Owner(), {0, 0}, {0, 0});
    list = view.Owner().AddComponent<RecyclingListView>();
    filler = canvas.Owner().AddComponent<Filler>();
    filler->rowTemplate = &UiBuilder::Label("Row", canvas.Owner(), "", {0, 0}, {300, 30}).Owner();
    filler->rowTemplate->AddComponent<LayoutElement>()->SetPreferredHeight(30);
    // The templates live under the canvas, not the content, so they do not count among the list's
    // rows.
    filler->rowTemplate->SetActive(false);
    auto& header = UiBuilder::Label("Header", canvas.Owner(), "", {0, 0}, {300, 30}).Owner();
    // The header's rectangle is 30 px high but its preferred height is 60, so the expected offsets
    // hold only if the preferred height wins.
    header.AddComponent<LayoutElement>()->SetPreferredHeight(60);
    header.SetActive(false);
    filler->headerTemplate = &header;
  }
  // Pooled rows remain children of the content, so only the active ones are counted.
  int ActiveRows() const {
    int n = 0;
    for (auto& child : scroll->content->Owner().Children()) n += child->activeSelf() ? 1 : 0;
    return n;
  }
  std::string TextOf(int index) const {
    SceneObject* row = list->RowFor(index);
    return row ? row->GetComponent<Text>()->text() : "";
  }
  ScrollRect* scroll = nullptr;
  RecyclingListView* list = nullptr;
  Filler* filler = nullptr;
};

TEST_F(RecyclingListViewTest, OnlyTheRowsInViewExistAndScrolledOutRowsAreReused) {
  list->Initialize(filler);
  ASSERT_TRUE(list->IsInitialized());
  // Header 0 (60) and rows 1 (60..90) and 2 (90..120) reach into the 100 px view.
  EXPECT_EQ(list->VisibleIndices(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(ActiveRows(), 3);
  EXPECT_EQ(TextOf(2), "item 2");
  // Most items were never measured; their heights come from the first header and the first plain
  // row.
  EXPECT_FLOAT_EQ(scroll->content->rect().height, 20 * 60 + 80 * 30);

  list->ScrollToItem(50);  // a header: 10 headers and 40 rows above it
  float top = 10 * 60 + 40 * 30;
  EXPECT_FLOAT_EQ(list->scrollOffset(), top);
  // The view covers 1800..1900: header 50 ends at 1860, row 51 at 1890, and row 52 starts just
  // inside.
  EXPECT_EQ(list->VisibleIndices(), (std::vector<int>{50, 51, 52}));
  EXPECT_EQ(TextOf(51), "item 51");
  EXPECT_EQ(ActiveRows(), 3);
  // Two row kinds: two headers and four rows made at most, the rest recycled.
  int created = 0;
  for (auto& [index, recycled] : filler->calls) created += recycled ? 0 : 1;
  EXPECT_EQ(created, list->createdRowCount());
  // Headers are first assumed to be 30 px high, so items 0 to 3 get rows. Once the header measures
  // 60, row 3 goes to the pool, and the jump to item 50 needs no new row.
  EXPECT_LE(list->createdRowCount(), 4);
  EXPECT_EQ(scroll->content->Owner().ChildCount(), list->createdRowCount());
}

TEST_F(RecyclingListViewTest, ScrollsToAnAnchorAndAtASpeed) {
  list->Initialize(filler);
  list->ScrollToItem(3, RecyclingListView::ScrollAnchor::End);  // row 3 is 120..150
  EXPECT_FLOAT_EQ(list->scrollOffset(), 50);
  list->ScrollToItem(3, RecyclingListView::ScrollAnchor::Center, 5);
  // The middle of row 3 is at 135; half the view is taken off and the offset of 5 added, giving
  // 90.
  EXPECT_FLOAT_EQ(list->scrollOffset(), 135 - 50 + 5);
  list->ScrollToItem(99);  // clamped to the end of the content
  // Item 99 starts at 3570, but the furthest offset is 3600 - 100 = 3500.
  EXPECT_FLOAT_EQ(list->scrollOffset(), 20 * 60 + 80 * 30 - 100);

  list->ScrollToItem(0, RecyclingListView::ScrollAnchor::Beginning, 0, 600);
  EXPECT_TRUE(list->IsScrolling());
  // Half a second at 600 px a second moves the list 300 px.
  Frames(1, 0.5f);
  EXPECT_FLOAT_EQ(list->scrollOffset(), 3500 - 300);
  // The remaining 3200 px take 11 frames, the last one a shorter step; the spare frames show that
  // the list stays at the top.
  Frames(20, 0.5f);
  EXPECT_FLOAT_EQ(list->scrollOffset(), 0);
  EXPECT_FALSE(list->IsScrolling());
  EXPECT_EQ(list->VisibleIndices().front(), 0);
}

// Covers both ways to refresh: marking, which waits for the next frame, and a direct call, which
// acts at once.
TEST_F(RecyclingListViewTest, RefreshFollowsTheFillersCount) {
  list->Initialize(filler);
  filler->count = 2;
  list->MarkListForRefresh();
  EXPECT_TRUE(list->IsMarkedForRefresh());
  Frames(1);
  EXPECT_FALSE(list->IsMarkedForRefresh());
  // The two items take 60 + 30 = 90 px, so both fit into the view.
  EXPECT_EQ(list->VisibleIndices(), (std::vector<int>{0, 1}));
  EXPECT_EQ(ActiveRows(), 2);
  filler->count = 0;
  list->Refresh();
  EXPECT_EQ(ActiveRows(), 0);
  EXPECT_FLOAT_EQ(scroll->content->rect().height, 0);
}

TEST_F(RecyclingListViewTest, DraggingTheScrollRectBringsNewRows) {
  auto& pointer = UiBuilder::EventSystem();
  list->Initialize(filler);
  pointer.SetPointerPosition({400, 280});
  Frames(1);
  pointer.SetButton(true);
  Frames(1);
  for (float y = 300; y <= 400; y += 20) {
    pointer.SetPointerPosition({400, y});
    Frames(1);
  }
  pointer.SetButton(false);
  Frames(1);
  // The drag starts where the pointer passed the threshold (y 300).
  EXPECT_FLOAT_EQ(list->scrollOffset(), 100);
  // At offset 100 the view ends at 200: item 2 spans 90..120 and item 5 spans 180..240, so both
  // are partly visible.
  EXPECT_EQ(list->VisibleIndices(), (std::vector<int>{2, 3, 4, 5}));
  filler->rowTemplate.Reset();
  // The list still holds its raw filler pointer; the component reference beside it is what reports
  // the loss.
  Engine::Destroy(filler);
  Frames(1);
  EXPECT_FALSE(list->IsInitialized());  // the filler went away
}

}  // namespace
