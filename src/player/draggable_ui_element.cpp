/*
 * Lets a UI element be picked up, follow the pointer and either stay with the target that took it
 * or return to where it came from. The start of a drag records the parent, local position and
 * sibling index, then moves the element under the drag parent and lets the pointer see through it.
 * Each drag step converts the screen point into a position. The end undoes the temporary settings
 * and reads the used mark on the shared event data: used means a target adopted the element,
 * unused means it is put back and the cancel event is raised.
 */
#include "player/draggable_ui_element.h"

#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas_camera.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform_utility.h"

namespace Core {
namespace {

using engine::ui::RectTransformUtility;

const bool kRegistered = [] {
  using D = DraggableUIElement;
  auto builder = engine::TypeRegistry::Register<DraggableUIElement>("Core.DraggableUIElement");
  builder.Field("eventLayerId", &D::eventLayerId)
      .Field("disableWhenDropped", &D::disableWhenDropped)
      .Field("usePreciseGrab", &D::usePreciseGrab)
      .Field("devUseGlobalPosition", &D::devUseGlobalPosition)
      .Field("resetRotationOnGrab", &D::resetRotationOnGrab)
      .Field("resetScaleOnGrab", &D::resetScaleOnGrab)
      .Field("unparentWithWorldPositionStays", &D::unparentWithWorldPositionStays)
      .Field("reparentWithWorldPositionStays", &D::reparentWithWorldPositionStays)
      .Field("debug", &D::debug);
  WireDragEvents(builder);
  WirePointerEvent(builder, "onCancelDrag",
                   [](D& d) -> PointerEvent& { return d.pointerDragEvents.onCancelDrag; });
  return true;
}();

// The camera the press was seen through, as the rectangle conversions take it; null on overlay
// canvases.
const engine::ui::CanvasCamera* PressCamera(const engine::ui::PointerEventData& data) {
  // The cast also gives null when the press camera is of another kind, so callers treat both cases
  // like an overlay canvas.
  return dynamic_cast<const engine::ui::CanvasCamera*>(data.pressEventCamera());
}

}  // namespace

void DraggableUIElement::Awake() { eventLayerId = TrimLayerId(eventLayerId); }

engine::Transform* DraggableUIElement::FormerParentTransform() const {
  engine::SceneObject* parent = formerParent_.Get();
  return parent ? &parent->GetTransform() : nullptr;
}

engine::ui::CanvasGroup* DraggableUIElement::CanvasGroup() {
  // Looked up on first use and then kept; while none is found, each call searches again.
  if (!canvasGroup_) canvasGroup_ = Owner().GetComponent<engine::ui::CanvasGroup>();
  return canvasGroup_.Get();
}

engine::ui::Canvas* DraggableUIElement::ContainingCanvas() {
  // The canvas is kept once found, so reparenting during a drag does not start a new search.
  if (!canvas_) canvas_ = Owner().GetComponentInParent<engine::ui::Canvas>(true);
  return canvas_.Get();
}

engine::ui::RectTransform* DraggableUIElement::CanvasRectTransform() {
  if (!canvasRectTransform_) {
    if (engine::ui::Canvas* canvas = ContainingCanvas())
      canvasRectTransform_ = canvas->Owner().GetComponent<engine::ui::RectTransform>();
  }
  return canvasRectTransform_.Get();
}

engine::ui::RectTransform* DraggableUIElement::RectTransform() {
  if (!rectTransform_) rectTransform_ = Owner().GetComponent<engine::ui::RectTransform>();
  return rectTransform_.Get();
}

bool DraggableUIElement::IsFormerParent(const engine::Transform* transform) const {
  // A null transform is never the former parent, even for an element that had no parent, where
  // both sides would otherwise be null and equal.
  return transform && FormerParentTransform() == transform;
}

void DraggableUIElement::SetDragParent(engine::Transform* transform) {
  dragParent_ = transform ? &transform->Owner() : nullptr;
}

// The parent set by SetDragParent comes first, then the containing canvas. Null means neither
// exists, and the drag then runs at the scene root.
engine::Transform* DraggableUIElement::GetDragParent() {
  if (engine::SceneObject* parent = dragParent_.Get()) return &parent->GetTransform();
  engine::ui::RectTransform* canvasRect = CanvasRectTransform();
  return canvasRect ? &canvasRect->Owner().GetTransform() : nullptr;
}

void DraggableUIElement::Reparent(engine::SceneObject* parent, bool worldPositionStays) {
  if (engine::ui::RectTransform* rect = RectTransform())
    rect->SetParent(parent, worldPositionStays);
  else
    Owner().SetParent(parent, worldPositionStays);
}

void DraggableUIElement::ResetParentToPrevious() {
  if (formerParent_.IsDestroyed()) {
    // Hanging it at the scene root would lose it from every canvas; it stays where it is.
    engine::Debug::LogWarning(Owner().Name() + ": the parent it was dragged from is gone", this);
    return;
  }
  // The parent has to come first, because the local position and the sibling index only have
  // meaning under it. The stored position overrides whatever position the reparenting worked out.
  Reparent(formerParent_.Get(), reparentWithWorldPositionStays);
  GetTransform().SetLocalPosition(formerParentLocalPosition_);
  Owner().SetSiblingIndex(previousSiblingIndex_);
}

void DraggableUIElement::OnBeginDrag(engine::ui::PointerEventData& data) {
  HandleOnBeginDrag(data);
  DragEventExposerBase::OnBeginDrag(data);
}

void DraggableUIElement::OnDrag(engine::ui::PointerEventData& data) {
  HandleOnDrag(data);
  DragEventExposerBase::OnDrag(data);
}

void DraggableUIElement::OnEndDrag(engine::ui::PointerEventData& data) {
  // The element acts before the event is raised, so end listeners find it already settled. On a
  // cancelled drag the cancel event therefore comes before the end event.
  HandleOnEndDrag(data);
  DragEventExposerBase::OnEndDrag(data);
}

void DraggableUIElement::HandleOnBeginDrag(engine::ui::PointerEventData& data) {
  if (debug) engine::Debug::Log("HandleOnBeginDrag()", this);
  isBeingDragged_ = true;

  engine::SceneObject* dragged = data.pointerDrag.Get();
  if (!dragged) dragged = &Owner();
  // The place to return to has to be recorded before the reparenting below changes the parent,
  // local position and sibling index.
  formerParent_ = dragged->Parent();
  // Brings the rectangle up to date first, so that the local position read next is the current
  // one.
  if (engine::ui::RectTransform* rect = RectTransform()) rect->ForceUpdateRectTransforms();
  formerParentLocalPosition_ = GetTransform().localPosition();
  previousSiblingIndex_ = dragged->SiblingIndex();

  data.useDragThreshold = true;

  engine::Transform* dragParent = GetDragParent();
  Reparent(dragParent ? &dragParent->Owner() : nullptr, unparentWithWorldPositionStays);
  if (resetScaleOnGrab) GetTransform().SetLocalScale({1, 1, 1});
  if (resetRotationOnGrab) GetTransform().SetRotation(engine::Quaternion(1, 0, 0, 0));

  // Measured after the reparenting and the scale and rotation resets, since these change how the
  // screen point maps into the rectangle.
  if (usePreciseGrab) {
    const engine::ui::CanvasCamera* camera = PressCamera(data);
    // Cleared first, so that a failed conversion leaves no offset from an earlier drag behind.
    relativeGrabPosition_ = {0, 0};
    relativeGrabPositionGlobal_ = {0, 0, 0};
    if (engine::ui::RectTransform* rect = RectTransform()) {
      engine::Vector2 local{0, 0};
      if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, data.position, camera,
                                                                   local))
        relativeGrabPosition_ = local;
      engine::Vector3 world{0, 0, 0};
      if (RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, data.position, camera,
                                                                   world))
        relativeGrabPositionGlobal_ = world - GetTransform().position();
    }
  }

  // While the element follows the pointer it would otherwise catch the raycast itself, and the
  // target beneath would get no drop. The end of the drag turns blocking on again.
  if (engine::ui::CanvasGroup* group = CanvasGroup())
    group->blocksRaycasts = false;
  else
    engine::Debug::LogWarning(
        Owner().Name() +
            ": a draggable element needs a canvas group, or it hides the targets "
            "beneath it from the pointer",
        this);

  if (auto* layout = Owner().GetComponent<engine::ui::LayoutElement>()) {
    // Remembers the setting, so that an element that already ignored its layout still does so
    // after the drag.
    layoutElementIgnoreLayoutState_ = layout->ignoreLayout();
    layout->SetIgnoreLayout(true);
  }
}

void DraggableUIElement::HandleOnDrag(engine::ui::PointerEventData& data) {
  const engine::ui::CanvasCamera* camera = PressCamera(data);
  if (devUseGlobalPosition) {
    engine::SceneObject* dragged = data.pointerDrag.Get();
    if (!dragged) dragged = &Owner();
    auto* rect = dragged->GetComponent<engine::ui::RectTransform>();
    engine::Vector3 world{0, 0, 0};
    if (!rect || !RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, data.position,
                                                                           camera, world))
      return;
    // The offset is taken off in world units here and in local units below, which is why both
    // forms are recorded at the start.
    if (usePreciseGrab) world -= relativeGrabPositionGlobal_;
    dragged->GetTransform().SetPosition(world);
    return;
  }
  engine::ui::RectTransform* canvasRect = CanvasRectTransform();
  engine::Vector2 local{0, 0};
  // Without a canvas rectangle or a valid conversion the element keeps its last position for this
  // step.
  if (!canvasRect || !RectTransformUtility::ScreenPointToLocalPointInRectangle(
                         *canvasRect, data.position, camera, local))
    return;
  // Keeps the grabbed point under the pointer: with a grab offset of (12, -5), a pointer at canvas
  // point (100, 40) puts the element at (88, 45).
  if (usePreciseGrab) local -= relativeGrabPosition_;
  // The point is in canvas coordinates but is set relative to the parent, so the two agree when
  // the drag parent is the canvas itself.
  GetTransform().SetLocalPosition({local.x, local.y, 0});
}

void DraggableUIElement::HandleOnEndDrag(engine::ui::PointerEventData& data) {
  if (debug)
    engine::Debug::Log(
        std::string("HandleOnEndDrag() Event.Used? = ") + (data.used() ? "True" : "False"), this);
  isBeingDragged_ = false;
  // Blocking and layout are restored before the outcome is looked at, so both a taken and a
  // returned element get them back.
  if (engine::ui::CanvasGroup* group = CanvasGroup()) group->blocksRaycasts = true;
  if (auto* layout = Owner().GetComponent<engine::ui::LayoutElement>())
    layout->SetIgnoreLayout(layoutElementIgnoreLayoutState_);

  if (data.used()) {
    // A target took the element and put it where it belongs.
    SetEnabled(!disableWhenDropped);
    return;
  }
  if (debug) engine::Debug::Log(Owner().Name() + ": Drag cancelled", this);
  // Puts the element back before raising the event, so cancel listeners see it in its restored
  // place, or still under the drag parent if the old parent is gone.
  ResetParentToPrevious();
  Extension::Extensions::SafeInvoke(&pointerDragEvents.onCancelDrag, &data);
}

}  // namespace Core
