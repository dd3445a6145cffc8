/*
 * Declares a component that arranges children in a row or column and also reports the size they
 * need, so groups can be nested; the two subclasses only choose the direction.
 */
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/ui/layout_interfaces.h"
#include "engine/ui/text_anchor.h"

namespace engine::ui {

class RectTransform;

// Brace lists follow the order left, right, top, bottom: {10, 10, 5, 5} gives 20 horizontally and
// 10 vertically.
struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

// Lines up the active children of its object along one axis.
class LayoutGroup : public Component, public ILayoutElement {
 public:
  RectOffset padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  // When off, the child's own sizeDelta is used for measuring and placing, and its size on that
  // axis is kept.
  bool childControlWidth = true, childControlHeight = true;
  bool childForceExpandWidth = true, childForceExpandHeight = true;

  // Children that take part: active, with a rectangle, not ignoring layout.
  std::vector<RectTransform*> rectChildren() const;
  float minWidth() const override { return Size(0, kMin); }
  float preferredWidth() const override { return Size(0, kPreferred); }
  float minHeight() const override { return Size(1, kMin); }
  float preferredHeight() const override { return Size(1, kPreferred); }
  // Negative, so a flexible size from another element on the same object is used instead.
  float flexibleWidth() const override { return -1; }
  float flexibleHeight() const override { return -1; }
  // Places and sizes the children.
  void SetLayout();

 protected:
  explicit LayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  enum SizeKind { kMin, kPreferred };
  float Size(int axis, SizeKind kind) const;
  void LayOutAxis(int axis);
  // Fixed at construction; comparing it with axis == 1 tells the stacking axis from the cross
  // axis.
  bool vertical_;
};

class HorizontalLayoutGroup : public LayoutGroup {
 public:
  HorizontalLayoutGroup() : LayoutGroup(false) {}
};

class VerticalLayoutGroup : public LayoutGroup {
 public:
  VerticalLayoutGroup() : LayoutGroup(true) {}
};

}  // namespace engine::ui
