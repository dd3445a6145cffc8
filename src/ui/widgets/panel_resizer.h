#pragma once

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/tween/tweener_handle.h"
#include "engine/ui/event_handlers.h"

namespace engine::ui {
class Canvas;
class RectTransform;
}  // namespace engine::ui

namespace Core::Gui {

// A drag bar on the left edge of a panel (the bar's parent): dragging it left widens the panel,
// right narrows it, within a minimum, a maximum and a share of the canvas width. The bar widens
// while it is dragged.
class PanelResizer : public engine::Component,
                     public engine::ui::IPointerDownHandler,
                     public engine::ui::IBeginDragHandler,
                     public engine::ui::IDragHandler,
                     public engine::ui::IEndDragHandler {
 public:
  // Scene settings.
  engine::Vector2 minSize{0, 0};
  // minSize becomes the panel's size at the start.
  bool syncMinSizeOnStart = false;
  // (0, 0): ten times the panel's size at the start.
  engine::Vector2 maxSize{0, 0};
  float maxScreenWidthPercentage = 0.8f;
  float resizerBarMinWidth = 7;
  float resizerBarMaxWidth = 14;

  void OnPointerDown(engine::ui::PointerEventData& eventData) override;
  void OnBeginDrag(engine::ui::PointerEventData& eventData) override;
  void OnDrag(engine::ui::PointerEventData& eventData) override;
  void OnEndDrag(engine::ui::PointerEventData& eventData) override;

  engine::ui::RectTransform* ResizeTarget() const { return resizeTarget_.Get(); }
  // The running bar-width tween's length; 0 when none runs.
  float BarTweenDuration() const;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::ui::RectTransform* Bar() const;
  bool PointerInPanel(const engine::ui::PointerEventData& eventData, engine::Vector2& local) const;
  void TweenBarWidth(float width, float duration);

  engine::Ref<engine::ui::RectTransform> resizeTarget_;
  engine::Ref<engine::ui::Canvas> canvas_;
  engine::Vector2 currentPointerPosition_{0, 0};
  engine::Vector2 previousPointerPosition_{0, 0};
  engine::TweenerHandle<float> currentTween_;
};

}  // namespace Core::Gui
