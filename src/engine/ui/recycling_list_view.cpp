/*
 * Covers a scrolling viewport with rows for the items in view and reuses those rows as the view
 * moves. Refresh reads count and types from the filler and estimates heights; Layout then picks
 * the visible range, recycles rows outside it, gets and measures new ones and places them. The
 * scroll position is not stored here but read from the content's anchored y, so a drag on the
 * scroll rect takes effect at the next LateUpdate. heights_, tops_, types_ and measured_ run
 * parallel by item index, and tops_ must be recomputed after heights_ changes, before Top or
 * ContentHeight is used.
 */
#include "engine/ui/recycling_list_view.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/ui/layout_utility.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace engine::ui {

void RecyclingListView::Awake() {
  if (auto* original = dynamic_cast<const RecyclingListView*>(copy_.TakeSource(this))) {
    CopyTracker::Remap(scrollRect, *original, *this);
    // A copy starts as an empty list: the rows it was copied with belong to the original.
    filler_ = nullptr;
    fillerComponent_.Reset();
    initialised_ = markedForRefresh_ = scrolling_ = false;
    heights_.clear();
    tops_.clear();
    measured_.clear();
    types_.clear();
    rows_.clear();
    pool_.clear();
    rowTypes_.clear();
    created_ = 0;
  }
}

ScrollRect* RecyclingListView::Scroll() const {
  if (ScrollRect* s = scrollRect.Get()) return s;
  return GetComponent<ScrollRect>();
}

RectTransform* RecyclingListView::Content() const {
  ScrollRect* s = Scroll();
  return s ? s->content.Get() : nullptr;
}

// A filler that is no Component leaves fillerComponent_ null and must outlive the list. For one
// that is a Component, the reference stops testing true on destruction, and callers get null
// instead of a dangling pointer.
IContentFiller* RecyclingListView::Filler() const {
  if (!filler_ || (!fillerComponent_.IsNull() && !fillerComponent_)) return nullptr;
  return filler_;
}

bool RecyclingListView::IsInitialized() const { return initialised_ && Filler() && Content(); }

// With a null filler the list counts as uninitialised and Refresh stops early. Otherwise rows
// already exist on return, provided there is content to hold them.
void RecyclingListView::Initialize(IContentFiller* filler) {
  filler_ = filler;
  fillerComponent_ = dynamic_cast<Component*>(filler);
  initialised_ = filler != nullptr;
  if (RectTransform* content = Content()) {
    // Rows hang from the top; the content's anchored y is the scroll offset.
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    // With x anchors at 0 and 1, zero extra width makes the content as wide as its parent. The
    // height stays as it is until Layout sets it.
    content->SetSizeDelta({0, content->sizeDelta().y});
    content->SetAnchoredPosition({0, content->anchoredPosition().y});
  }
  Refresh();
}

float RecyclingListView::ViewHeight() const {
  ScrollRect* s = Scroll();
  return s ? s->viewRect().rect().height : 0;
}

// Needs up-to-date tops_. Spacing lies between rows, not after the last: heights 60, 30, 30 with
// spacing 5 give tops 0, 65, 100 and a height of 130.
float RecyclingListView::ContentHeight() const {
  if (heights_.empty()) return 0;
  return tops_.back() + heights_.back();
}

void RecyclingListView::RecomputeTops() {
  tops_.resize(heights_.size());
  float y = 0;
  for (std::size_t i = 0; i < heights_.size(); ++i) {
    tops_[i] = y;
    y += heights_[i] + spacing;
  }
}

float RecyclingListView::scrollOffset() const {
  RectTransform* c = Content();
  return c ? c->anchoredPosition().y : 0;
}

// Clamps to the scrollable range, which is 0 when the content is shorter than the view. It writes
// the content directly, so the scroll rect's onValueChanged is not invoked from here.
void RecyclingListView::SetScrollOffset(float offset) {
  RectTransform* c = Content();
  if (!c) return;
  float maxOffset = std::max(0.0f, ContentHeight() - ViewHeight());
  c->SetAnchoredPosition({0, std::clamp(offset, 0.0f, maxOffset)});
}

// Returns a copy, which lets Layout recycle rows while looping over it. Entries whose row was
// destroyed are left out.
std::vector<int> RecyclingListView::VisibleIndices() const {
  std::vector<int> out;
  for (auto& [index, row] : rows_)
    if (row) out.push_back(index);
  return out;
}

SceneObject* RecyclingListView::RowFor(int index) const {
  auto it = rows_.find(index);
  return it == rows_.end() ? nullptr : it->second.Get();
}

void RecyclingListView::Refresh() {
  markedForRefresh_ = false;
  IContentFiller* filler = Filler();
  if (!initialised_ || !filler || !Content()) return;
  int count = std::max(0, filler->GetItemCount());
  std::vector<int> types(count);
  for (int i = 0; i < count; ++i) types[i] = filler->GetItemType(i);
  std::vector<float> heights(count);
  for (int i = 0; i < count; ++i) {
    // The size test must come first, as types_ has no entry for a new item. An item of unchanged
    // type keeps its height; otherwise the measured height of its type applies, then the default.
    bool known = i < static_cast<int>(heights_.size()) && types_[i] == types[i];
    auto th = typeHeights_.find(types[i]);
    heights[i] = known ? heights_[i] : th != typeHeights_.end() ? th->second : defaultItemHeight;
  }
  // Rows beyond the new end go back to the pool.
  for (auto it = rows_.begin(); it != rows_.end();) {
    int index = it->first;
    // Step on before Recycle erases the entry, which would invalidate the iterator.
    ++it;
    if (index >= count || types[index] != types_[index]) Recycle(index);
  }
  measured_.resize(count, false);
  for (int i = 0; i < count; ++i)
    if (i >= static_cast<int>(types_.size()) || types_[i] != types[i]) measured_[i] = false;
  // The old types are replaced only now because the loops above compare against them.
  types_ = std::move(types);
  heights_ = std::move(heights);
  Layout(true);
}

// The row stays a child of the content, switched off. Its pool is chosen by the type recorded for
// the row itself; a destroyed row just loses its entry.
void RecyclingListView::Recycle(int index) {
  auto it = rows_.find(index);
  if (it == rows_.end()) return;
  if (SceneObject* row = it->second.Get()) {
    row->SetActive(false);
    pool_[rowTypes_[row->InstanceId()]].emplace_back(row);
  }
  rows_.erase(it);
}

// A preferred height of 0 or less counts as no answer. The height already known for the type comes
// next, then the row's own rectangle, then the default.
float RecyclingListView::Measure(SceneObject& row, int type) const {
  RectTransform& rect = RectTransform::Of(row);
  float preferred = LayoutUtility::GetPreferredHeight(rect);
  if (preferred > 0) return preferred;
  auto th = typeHeights_.find(type);
  if (th != typeHeights_.end()) return th->second;
  float h = rect.rect().height;
  return h > 0 ? h : defaultItemHeight;
}

// With `refill` each row in view goes through the filler again; without it, just items lacking a
// row do. Measuring can change which items fit, so the range is worked out again, up to four
// times.
void RecyclingListView::Layout(bool refill) {
  IContentFiller* filler = Filler();
  RectTransform* content = Content();
  if (!filler || !content) return;
  // Remembers across passes which items were served, so a refill does not ask twice for a row that
  // is already there.
  std::set<int> filled;
  for (int pass = 0; pass < 4; ++pass) {
    RecomputeTops();
    float maxOffset = std::max(0.0f, ContentHeight() - ViewHeight());
    float offset = std::clamp(scrollOffset(), 0.0f, maxOffset);
    float bottom = offset + ViewHeight();
    int count = itemCount();
    // An item ending exactly at the offset is out of view. With offset 100, view 100 and items at
    // 0..60, 60..90, 90..120, 120..150, 150..180 and 180..240, first is 2 and last is 6.
    int first = 0;
    while (first < count && Top(first) + heights_[first] <= offset) ++first;
    int last = first;
    while (last < count && Top(last) < bottom) ++last;  // one past the end
    // Recycling comes before the requests below so that these rows can serve them in the same
    // pass.
    for (int index : VisibleIndices())
      if (index < first || index >= last) Recycle(index);

    bool changed = false;
    for (int i = first; i < last; ++i) {
      SceneObject* row = RowFor(i);
      if (row && (!refill || filled.count(i))) continue;
      int type = types_[i];
      SceneObject* existing = row;
      auto& spare = pool_[type];
      // Spare rows may have been destroyed meanwhile, so dead references are dropped until a live
      // one turns up.
      while (!existing && !spare.empty()) {
        existing = spare.back().Get();
        spare.pop_back();
      }
      SceneObject* result = filler->GetListItem(i, type, existing);
      filled.insert(i);
      if (!existing && result) ++created_;
      // The filler may return a different row or none; the one it was offered then goes back to
      // the pool.
      if (existing && result != existing) {
        existing->SetActive(false);
        pool_[type].emplace_back(existing);
      }
      // The item keeps its height as a gap, and the filler is asked again in the next pass or
      // layout.
      if (!result) {
        rows_.erase(i);
        continue;
      }
      rows_[i] = result;
      rowTypes_[result->InstanceId()] = type;
      if (result->Parent() != &content->Owner())
        RectTransform::Of(*result).SetParent(content, false);
      if (!result->activeSelf()) result->SetActive(true);
      float h = Measure(*result, type);
      if (typeHeights_.try_emplace(type, h).second) {
        // The first row of a kind tells the height of its kind's unseen rows.
        for (int k = 0; k < count; ++k)
          if (types_[k] == type && !measured_[k] && k != i) heights_[k] = h;
        changed = true;
      }
      measured_[i] = true;
      if (std::abs(h - heights_[i]) > 1e-3f) {
        heights_[i] = h;
        changed = true;
      }
    }
    if (!changed) break;
  }
  // The last pass may have changed heights after computing tops. The offset is clamped last
  // because it depends on the final content height.
  RecomputeTops();
  content->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, ContentHeight());
  SetScrollOffset(scrollOffset());
  for (auto& [index, ref] : rows_) {
    SceneObject* row = ref.Get();
    if (!row) continue;
    RectTransform& rect = RectTransform::Of(*row);
    rect.SetAnchorMin({0, rect.anchorMin().y});
    rect.SetAnchorMax({1, rect.anchorMax().y});
    rect.SetSizeDelta({0, rect.sizeDelta().y});
    rect.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, Top(index), heights_[index]);
    Vector2 p = rect.anchoredPosition();
    rect.SetAnchoredPosition({0, p.y});
  }
}

// Ignores a bad index or an uninitialised list. For a row at 120..150 in a 100 px view, Center
// gives 120 + 15 - 50 = 85.
void RecyclingListView::ScrollToItem(int index, ScrollAnchor anchor, float offset, float delta) {
  if (!IsInitialized() || index < 0 || index >= itemCount()) return;
  RecomputeTops();
  float target = Top(index) + offset;
  if (anchor == ScrollAnchor::Center) target += heights_[index] / 2 - ViewHeight() / 2;
  if (anchor == ScrollAnchor::End) target += heights_[index] - ViewHeight();
  target = std::clamp(target, 0.0f, std::max(0.0f, ContentHeight() - ViewHeight()));
  if (delta <= 0) {
    scrolling_ = false;
    // A jump lays out at once, so the target's row can be fetched on return; a timed scroll leaves
    // that to LateUpdate.
    SetScrollOffset(target);
    Layout(false);
    return;
  }
  scrolling_ = true;
  scrollTarget_ = target;
  scrollSpeed_ = delta;
}

void RecyclingListView::LateUpdate() {
  if (!IsInitialized()) return;
  // Refreshing first lets the scroll step below clamp against the new content height.
  if (markedForRefresh_) Refresh();
  if (scrolling_) {
    float now = scrollOffset();
    // Unscaled time keeps the scroll moving while the game's time scale is 0.
    float step = scrollSpeed_ * Time::unscaledDeltaTime();
    // Landing on the exact target avoids overshoot and makes the equality test below end the
    // scroll.
    float next = std::abs(scrollTarget_ - now) <= step
                     ? scrollTarget_
                     : now + std::copysign(step, scrollTarget_ - now);
    SetScrollOffset(next);
    if (next == scrollTarget_) scrolling_ = false;
  }
  Layout(false);
}

}  // namespace engine::ui
