/*
 * Measures and places the children of a group one axis at a time, with axis 0 for x and axis 1 for
 * y. Size answers layout queries, so a parent measures a nested group by the same route as any
 * other child, while LayOutAxis writes the children's rectangles. Both gather the children afresh
 * and cache nothing. LayOutAxis divides up the group's current rectangle, so that must have its
 * final size first.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/layout_utility.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

std::vector<RectTransform*> LayoutGroup::rectChildren() const {
  std::vector<RectTransform*> out;
  for (auto& child : Owner().Children()) {
    if (!child->activeInHierarchy()) continue;
    auto* r = child->GetComponent<RectTransform>();
    if (r && !LayoutUtility::IgnoresLayout(*r)) out.push_back(r);
  }
  return out;
}

float LayoutGroup::Size(int axis, SizeKind kind) const {
  auto children = rectChildren();
  // True on the stacking axis, where child sizes add up; across it the largest child decides.
  bool along = (axis == 1) == vertical_;
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  float total = 0;
  for (auto* c : children) {
    float s = control ? (kind == kMin ? LayoutUtility::GetMinSize(*c, axis)
                                      : LayoutUtility::GetPreferredSize(*c, axis))
                      : c->sizeDelta()[axis];
    total = along ? total + s : std::max(total, s);
  }
  // The count is unsigned, so without the check an empty group would wrap around to a huge
  // spacing.
  if (along && children.size() > 1) total += spacing * static_cast<float>(children.size() - 1);
  return total + (axis == 0 ? padding.horizontal() : padding.vertical());
}

void LayoutGroup::SetLayout() {
  LayOutAxis(0);
  LayOutAxis(1);
}

void LayoutGroup::LayOutAxis(int axis) {
  auto children = rectChildren();
  // Also keeps the count minus one and the division by the count valid further down.
  if (children.empty()) return;
  RectTransform& self = RectTransform::Of(Owner());
  float size = self.rect().size()[axis];
  float start = axis == 0 ? static_cast<float>(padding.left) : static_cast<float>(padding.top);
  float inner = size - (axis == 0 ? padding.horizontal() : padding.vertical());
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  float alignment = AlignmentFraction(childAlignment)[axis];
  auto edge = axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top;
  auto childSize = [&](RectTransform* c) {
    return control ? LayoutUtility::GetPreferredSize(*c, axis) : c->sizeDelta()[axis];
  };

  if ((axis == 1) != vertical_) {
    for (auto* c : children) {
      float s = childSize(c);
      // Stretches but never shrinks: a child larger than the inner size keeps its size, and its
      // negative remainder is split by the alignment.
      if (control && expand) s = std::max(s, inner);
      c->SetInsetAndSizeFromParentEdge(edge, start + (inner - s) * alignment, s);
    }
    return;
  }
  float total = 0;
  for (auto* c : children) total += childSize(c);
  total += spacing * static_cast<float>(children.size() - 1);
  float extra = std::max(0.0f, inner - total);
  float perChild = expand ? extra / static_cast<float>(children.size()) : 0;
  // Expanding uses up the spare space, so alignment shifts the whole run only when expand is off.
  float pos = start + (expand ? 0 : extra * alignment);
  for (auto* c : children) {
    float s = childSize(c);
    float slot = s + perChild;
    if (control) s = slot;
    // A controlled child fills its slot, so the offset is zero; an uncontrolled one keeps its size
    // and is aligned inside the slot.
    c->SetInsetAndSizeFromParentEdge(edge, pos + (slot - s) * alignment, s);
    pos += slot + spacing;
  }
}

}  // namespace engine::ui
