#pragma once

#include <map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/content_filler.h"
#include "engine/ui/copy_tracker.h"

namespace engine::ui {

class RectTransform;
class ScrollRect;

// A vertical list over a scroll rect that keeps rows only for the items in
// view: rows that scroll out are deactivated and handed back to the filler
// for the next item of their kind that scrolls in.
class RecyclingListView : public Component {
 public:
  enum class ScrollAnchor { Beginning = 0, Center = 1, End = 2 };

  Ref<ScrollRect> scrollRect;    // the scroll rect on this object when unset
  float defaultItemHeight = 30;  // height of a row kind until a row of it was measured
  float spacing = 0;

  void Initialize(IContentFiller* filler);
  bool IsInitialized() const;
  // The next late update refreshes the list.
  void MarkListForRefresh() { markedForRefresh_ = true; }
  bool IsMarkedForRefresh() const { return markedForRefresh_; }
  // Asks the filler for the count again and refills every row in view.
  void Refresh();
  // Scrolls so that the item sits at the anchor of the viewport, moved down by
  // `offset` pixels. `delta` is the scroll speed in pixels a second; 0 or less jumps.
  void ScrollToItem(int index, ScrollAnchor anchor = ScrollAnchor::Beginning, float offset = 0,
                    float delta = 0);
  bool IsScrolling() const { return scrolling_; }

  int itemCount() const { return static_cast<int>(heights_.size()); }
  // Indices that have a row, in order.
  std::vector<int> VisibleIndices() const;
  SceneObject* RowFor(int index) const;
  // Rows the filler made (not refilled) since the list was initialised.
  int createdRowCount() const { return created_; }
  // The scroll offset from the top, in pixels.
  float scrollOffset() const;
  void SetScrollOffset(float offset);

  void Awake() override;
  void LateUpdate() override;

 private:
  ScrollRect* Scroll() const;
  RectTransform* Content() const;
  float ViewHeight() const;
  float Top(int index) const { return tops_[index]; }
  float ContentHeight() const;
  void RecomputeTops();
  float Measure(SceneObject& row, int type) const;
  void Layout(bool refill);
  void Recycle(int index);
  IContentFiller* Filler() const;

  IContentFiller* filler_ = nullptr;
  Ref<Component> fillerComponent_;  // to notice a filler component's destruction
  bool initialised_ = false;
  bool markedForRefresh_ = false;
  std::vector<float> heights_;
  std::vector<float> tops_;
  std::vector<bool> measured_;
  std::vector<int> types_;
  std::map<int, float> typeHeights_;
  std::map<int, Ref<SceneObject>> rows_;               // item index -> row
  std::map<int, std::vector<Ref<SceneObject>>> pool_;  // item type -> spare rows
  std::map<int, int> rowTypes_;                        // row instance id -> item type
  int created_ = 0;
  bool scrolling_ = false;
  float scrollTarget_ = 0;
  float scrollSpeed_ = 0;
  CopyTracker copy_{this};
};

}  // namespace engine::ui
