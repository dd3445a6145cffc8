/*
 * Answers size queries for a rectangle from the components on its object and runs the layout
 * passes. A query on an object with a LayoutGroup recurses, since the group asks for its
 * children's sizes through the same functions, and no result is cached. The rebuild functions
 * first collect the objects that have a fitter or a group, then Rebuild walks that list backwards
 * for sizes and forwards for placement.
 */
#include "engine/ui/layout_utility.h"

#include <algorithm>
#include <limits>

#include "engine/core/component_cast.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

// Priority is compared before size: an element of priority 1 with width 30 beats one of priority 0
// with width 84, and at equal priority 84 wins.
float LayoutUtility::GetLayoutProperty(const RectTransform& rect,
                                       const std::function<float(const ILayoutElement&)>& property,
                                       float defaultValue) {
  float best = defaultValue;
  // The lowest start lets even an element with a negative priority replace the default.
  int bestPriority = std::numeric_limits<int>::min();
  for (auto* element : rect.Owner().GetComponents<ILayoutElement>()) {
    // The interface is not itself a Component, so this casts across to find the enabled state; an
    // implementer that is no Component always takes part.
    auto* behaviour = dynamic_cast<Component*>(element);
    if (behaviour && !behaviour->isActiveAndEnabled()) continue;
    float value = property(*element);
    // Skipped before the priority is looked at, so an unset value on a high-priority element does
    // not hide a set one below it.
    if (value < 0) continue;
    int priority = element->layoutPriority();
    if (priority > bestPriority) {
      best = value;
      bestPriority = priority;
    } else if (priority == bestPriority && value > best) {
      best = value;
    }
  }
  return best;
}

float LayoutUtility::GetMinWidth(const RectTransform& r) {
  return GetLayoutProperty(
      r, [](const ILayoutElement& e) { return e.minWidth(); }, 0);
}
float LayoutUtility::GetMinHeight(const RectTransform& r) {
  return GetLayoutProperty(
      r, [](const ILayoutElement& e) { return e.minHeight(); }, 0);
}
// The minimum is resolved on its own and acts as a floor, whatever the priority of the element
// that gave it.
float LayoutUtility::GetPreferredWidth(const RectTransform& r) {
  return std::max(GetMinWidth(r),
                  GetLayoutProperty(
                      r, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0));
}
float LayoutUtility::GetPreferredHeight(const RectTransform& r) {
  return std::max(GetMinHeight(r),
                  GetLayoutProperty(
                      r, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0));
}
// When no element has an opinion the result is 0, so callers do not see the -1.
float LayoutUtility::GetFlexibleWidth(const RectTransform& r) {
  return GetLayoutProperty(
      r, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0);
}
float LayoutUtility::GetFlexibleHeight(const RectTransform& r) {
  return GetLayoutProperty(
      r, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0);
}
float LayoutUtility::GetMinSize(const RectTransform& r, int axis) {
  return axis == 0 ? GetMinWidth(r) : GetMinHeight(r);
}
float LayoutUtility::GetPreferredSize(const RectTransform& r, int axis) {
  return axis == 0 ? GetPreferredWidth(r) : GetPreferredHeight(r);
}
float LayoutUtility::GetFlexibleSize(const RectTransform& r, int axis) {
  return axis == 0 ? GetFlexibleWidth(r) : GetFlexibleHeight(r);
}

// Priority plays no part here: one active component that says so is enough.
bool LayoutUtility::IgnoresLayout(const RectTransform& rect) {
  for (auto* ignorer : rect.Owner().GetComponents<ILayoutIgnorer>()) {
    auto* behaviour = dynamic_cast<Component*>(ignorer);
    if ((!behaviour || behaviour->isActiveAndEnabled()) && ignorer->ignoreLayout()) return true;
  }
  return false;
}

namespace {

// Fitters from the leaves up (sizes), then groups from the root down (placement).
void Rebuild(const std::vector<SceneObject*>& order) {
  // Relies on parents standing before their children in the list. A parent's fitter then measures
  // children that already have their fitted size.
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    for (auto* f : (*it)->GetComponents<ContentSizeFitter>())
      if (f->isActiveAndEnabled()) f->SetLayout();
  // A parent group may resize a child that is a group too, and that child must see its new
  // rectangle before dividing it.
  for (SceneObject* o : order)
    for (auto* g : o->GetComponents<LayoutGroup>())
      if (g->isActiveAndEnabled()) g->SetLayout();
}

}  // namespace

void LayoutRebuilder::RebuildAll() {
  // The whole list is gathered before any layout runs, because Rebuild needs it in both
  // directions.
  std::vector<SceneObject*> order;
  Canvas::ForEachObjectInCanvases([&](SceneObject& o) {
    if (FirstComponentOf<ContentSizeFitter>(o) || FirstComponentOf<LayoutGroup>(o))
      order.push_back(&o);
  });
  Rebuild(order);
}

// Works from the rectangle downwards only, so a group above it is not arranged again even if the
// size of this one changes.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
  std::vector<SceneObject*> order;
  rect.Owner().ForEachInHierarchy([&](SceneObject& o) {
    if (o.activeInHierarchy() &&
        (o.GetComponent<ContentSizeFitter>() || o.GetComponent<LayoutGroup>()))
      order.push_back(&o);
  });
  Rebuild(order);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& /*rect*/) {}

}  // namespace engine::ui
