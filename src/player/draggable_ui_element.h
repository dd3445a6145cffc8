#pragma once

#include <string>

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "player/drag_event_exposer.h"
#include "player/i_event_layer.h"

namespace Core {

// A UI element the learner drags with the pointer. While dragged it hangs under the drag parent,
// follows the pointer, lets the pointer through to what lies beneath and leaves its layout. On the
// end of the drag it stays where a drop target put it (the target marked the event used), else it
// returns to its old parent, place and sibling index and raises the cancel event before the end.
// It needs a canvas group on its own object and, for local positioning or without a drag parent,
// a canvas among its parents.
class DraggableUIElement : public DragEventExposerBase<PointerDragEventsCancel>,
                           public IEventLayer {
 public:
  // Scene settings.
  std::string eventLayerId;
  bool disableWhenDropped = true;
  bool usePreciseGrab = false;
  bool devUseGlobalPosition = false;
  bool resetRotationOnGrab = true;
  bool resetScaleOnGrab = true;
  bool unparentWithWorldPositionStays = false;
  bool reparentWithWorldPositionStays = false;
  bool debug = false;

  const std::string& EventLayerId() const override { return eventLayerId; }
  bool DevUseGlobalPosition() const { return devUseGlobalPosition; }
  void SetDevUseGlobalPosition(bool value) { devUseGlobalPosition = value; }
  engine::Transform* FormerParentTransform() const;
  int PreviousSiblingIndex() const { return previousSiblingIndex_; }
  bool IsBeingDragged() const { return isBeingDragged_; }

  // Looked up on first use and kept.
  engine::ui::CanvasGroup* CanvasGroup();
  engine::ui::RectTransform* CanvasRectTransform();
  engine::ui::Canvas* ContainingCanvas();
  engine::ui::RectTransform* RectTransform();

  bool IsFormerParent(const engine::Transform* transform) const;
  void ResetParentToPrevious();
  void SetDragParent(engine::Transform* transform);
  // The drag parent, else the canvas rectangle's transform; null when there is neither.
  engine::Transform* GetDragParent();

  void OnBeginDrag(engine::ui::PointerEventData& data) override;
  void OnDrag(engine::ui::PointerEventData& data) override;
  void OnEndDrag(engine::ui::PointerEventData& data) override;
  using DragEventExposerBase::OnBeginDrag;
  using DragEventExposerBase::OnDrag;
  using DragEventExposerBase::OnEndDrag;

 protected:
  void Awake() override;

 private:
  void HandleOnBeginDrag(engine::ui::PointerEventData& data);
  void HandleOnDrag(engine::ui::PointerEventData& data);
  void HandleOnEndDrag(engine::ui::PointerEventData& data);
  // Re-parents through the rectangle when there is one, so that its layout values follow.
  void Reparent(engine::SceneObject* parent, bool worldPositionStays);

  engine::Ref<engine::ui::Canvas> canvas_;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup_;
  engine::Ref<engine::ui::RectTransform> canvasRectTransform_;
  engine::Ref<engine::SceneObject> formerParent_;
  bool layoutElementIgnoreLayoutState_ = false;
  engine::Vector3 formerParentLocalPosition_{0, 0, 0};
  engine::Ref<engine::SceneObject> dragParent_;
  int previousSiblingIndex_ = 0;
  engine::Ref<engine::ui::RectTransform> rectTransform_;
  engine::Vector2 relativeGrabPosition_{0, 0};
  engine::Vector3 relativeGrabPositionGlobal_{0, 0, 0};
  bool isBeingDragged_ = false;
};

}  // namespace Core
