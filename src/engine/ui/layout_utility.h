#pragma once

#include <functional>

#include "engine/ui/layout_interfaces.h"

namespace engine::ui {

class RectTransform;

// Layout sizes of a rectangle from the layout elements on its object: the
// value of the highest-priority element that has one (the largest on a tie).
class LayoutUtility {
 public:
  static float GetMinWidth(const RectTransform& rect);
  static float GetPreferredWidth(const RectTransform& rect);
  static float GetFlexibleWidth(const RectTransform& rect);
  static float GetMinHeight(const RectTransform& rect);
  static float GetPreferredHeight(const RectTransform& rect);
  static float GetFlexibleHeight(const RectTransform& rect);
  static float GetMinSize(const RectTransform& rect, int axis);
  static float GetPreferredSize(const RectTransform& rect, int axis);
  static float GetFlexibleSize(const RectTransform& rect, int axis);
  static float GetLayoutProperty(const RectTransform& rect,
                                 const std::function<float(const ILayoutElement&)>& property,
                                 float defaultValue);
  // True when a component on the object takes it out of its parent's layout.
  static bool IgnoresLayout(const RectTransform& rect);
};

// Applies content size fitters and layout groups.
class LayoutRebuilder {
 public:
  // Every active layout of the loaded scenes.
  static void RebuildAll();
  // The layouts in the rectangle's subtree, now.
  static void ForceRebuildLayoutImmediate(RectTransform& rect);
  // Rebuilds happen at the next canvas update; kept for callers that ask.
  static void MarkLayoutForRebuild(RectTransform& rect);
};

}  // namespace engine::ui
