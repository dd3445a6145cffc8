/*
 * Stores hand-set numbers that LayoutUtility reads back through the two interfaces; a setter only
 * changes the field, so the new value counts from the next query or rebuild.
 */
#pragma once

#include "engine/core/component.h"
#include "engine/ui/layout_interfaces.h"

namespace engine::ui {

// Sizes set by hand for the layout system; negative values are unset.
class LayoutElement : public Component, public ILayoutElement, public ILayoutIgnorer {
 public:
  bool ignoreLayout() const override { return ignoreLayout_; }
  float minWidth() const override { return minWidth_; }
  float minHeight() const override { return minHeight_; }
  float preferredWidth() const override { return preferredWidth_; }
  float preferredHeight() const override { return preferredHeight_; }
  float flexibleWidth() const override { return flexibleWidth_; }
  float flexibleHeight() const override { return flexibleHeight_; }
  int layoutPriority() const override { return layoutPriority_; }

  void SetIgnoreLayout(bool value) { ignoreLayout_ = value; }
  void SetMinWidth(float value) { minWidth_ = value; }
  void SetMinHeight(float value) { minHeight_ = value; }
  void SetPreferredWidth(float value) { preferredWidth_ = value; }
  void SetPreferredHeight(float value) { preferredHeight_ = value; }
  void SetFlexibleWidth(float value) { flexibleWidth_ = value; }
  void SetFlexibleHeight(float value) { flexibleHeight_ = value; }
  void SetLayoutPriority(int value) { layoutPriority_ = value; }

 private:
  bool ignoreLayout_ = false;
  // With -1, GetLayoutProperty skips the element for that property and the object's other elements
  // decide. Zero is a real value and does compete.
  float minWidth_ = -1, minHeight_ = -1;
  float preferredWidth_ = -1, preferredHeight_ = -1;
  float flexibleWidth_ = -1, flexibleHeight_ = -1;
  // One above the interface default of 0, so a size set here beats a component that keeps the
  // default, even when it is smaller.
  int layoutPriority_ = 1;
};

}  // namespace engine::ui
