/*
 * Turns pointer drags on the bar into a new width for the panel, its parent object. Start looks up
 * the panel and the enclosing canvas and settles the size limits. A press stores the pointer's
 * place in the panel's local space; a drag event adds the movement since then to the width and
 * stores the new place, so the press has to come before the first drag. Beginning and ending a
 * drag animate only the bar's own width, through one shared tween handle.
 */
#include "ui/widgets/panel_resizer.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "foundation/extensions.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  using M = PanelResizer;
  engine::TypeRegistry::Register<PanelResizer>("Core.Gui.PanelResizer")
      .Field("syncMinSizeOnStart", &M::syncMinSizeOnStart)
      .Field("maxScreenWidthPercentage", &M::maxScreenWidthPercentage)
      .Field("resizerBarMinWidth", &M::resizerBarMinWidth)
      .Field("resizerBarMaxWidth", &M::resizerBarMaxWidth);
  return true;
}();

constexpr float kOvershoot = 0.2f;

// The ends may be given in falling order: with a = 14, b = 7 and value 7 the result is -7 / -7 =
// 1. Equal ends give 0 instead of a division by zero.
float InverseLerp(float a, float b, float value) {
  return a == b ? 0.0f : std::clamp((value - a) / (b - a), 0.0f, 1.0f);
}

}  // namespace

engine::ui::RectTransform* PanelResizer::Bar() const {
  return Owner().GetComponent<engine::ui::RectTransform>();
}

float PanelResizer::BarTweenDuration() const {
  return currentTween_.IsActive() ? currentTween_.Duration() : 0.0f;
}

void PanelResizer::Start() {
  engine::SceneObject* parent = Owner().Parent();
  resizeTarget_ = engine::Ref<engine::ui::RectTransform>(
      parent ? parent->GetComponent<engine::ui::RectTransform>() : nullptr);
  canvas_ = engine::Ref<engine::ui::Canvas>(Owner().GetComponentInParent<engine::ui::Canvas>(true));
  if (engine::ui::RectTransform* panel = resizeTarget_.Get()) {
    const engine::Vector2 size = panel->rect().size();
    if (syncMinSizeOnStart) minSize = size;
    // Only a maximum of zero on both axes counts as not set: a 200 by 100 panel then gets 2000 by
    // 1000.
    if (maxSize.x == 0 && maxSize.y == 0) maxSize = {size.x * 10, size.y * 10};
  }
  if (engine::ui::RectTransform* bar = Bar())
    bar->SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Horizontal, resizerBarMinWidth);
}

void PanelResizer::OnDestroy() { currentTween_.Kill(false); }

bool PanelResizer::PointerInPanel(const engine::ui::PointerEventData& eventData,
                                  engine::Vector2& local) const {
  engine::ui::RectTransform* panel = resizeTarget_.Get();
  if (!panel) return false;
  const auto* camera = dynamic_cast<const engine::ui::CanvasCamera*>(eventData.pressEventCamera());
  return engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(
      *panel, eventData.position, camera, local);
}

void PanelResizer::OnPointerDown(engine::ui::PointerEventData& eventData) {
  engine::ui::RectTransform* panel = resizeTarget_.Get();
  if (!panel) return;
  // Drawn over its siblings while it is resized.
  engine::SceneObject& object = panel->Owner();
  if (engine::SceneObject* parent = object.Parent())
    object.SetSiblingIndex(parent->ChildCount() - 1);
  PointerInPanel(eventData, previousPointerPosition_);
}

void PanelResizer::TweenBarWidth(float width, float duration) {
  // A tween still running would write the same width as the new one, so it is stopped first.
  currentTween_.Kill(false);
  // The callbacks hold a Ref rather than a plain pointer, so a bar destroyed in mid-tween reads as
  // 0 and is not written.
  engine::Ref<engine::ui::RectTransform> bar(Bar());
  if (!bar.Get()) return;
  currentTween_ =
      engine::Tweens::To<float>([bar] { return bar.Get() ? bar.Get()->rect().width : 0.0f; },
                                [bar](float w) {
                                  if (engine::ui::RectTransform* b = bar.Get())
                                    b->SetSizeWithCurrentAnchors(
                                        engine::ui::RectTransform::Axis::Horizontal, w);
                                },
                                width, duration)
          .SetEase(engine::Ease::OutExpo, kOvershoot)
          .SetTarget(this);
}

void PanelResizer::OnBeginDrag(engine::ui::PointerEventData& /*eventData*/) {
  engine::ui::RectTransform* bar = Bar();
  if (!bar) return;
  // The further the bar is from its wide state, the longer it takes (2 s from rest).
  const float t = InverseLerp(resizerBarMaxWidth, resizerBarMinWidth, bar->rect().width);
  // With the default widths, a bar at 7 gives t = 1 and 2 s, and one at 10.5 gives 1 s.
  TweenBarWidth(resizerBarMaxWidth, 2 * t);
}

void PanelResizer::OnDrag(engine::ui::PointerEventData& eventData) {
  engine::ui::RectTransform* panel = resizeTarget_.Get();
  if (!panel || !PointerInPanel(eventData, currentPointerPosition_)) return;
  float widthLimit = maxSize.x;
  if (engine::ui::Canvas* canvas = canvas_.Get()) {
    if (auto* canvasRect = canvas->Owner().GetComponent<engine::ui::RectTransform>())
      widthLimit = std::min(widthLimit, canvasRect->rect().width * maxScreenWidthPercentage);
  }
  const engine::Vector2 size = panel->sizeDelta();
  // Moving left lowers x, so going from 10 to 4 adds 6 to the width. The upper bound is raised to
  // the minimum when the canvas share is smaller, because std::clamp needs ordered bounds; the
  // minimum then wins.
  const float width = std::clamp(size.x + (previousPointerPosition_.x - currentPointerPosition_.x),
                                 minSize.x, std::max(minSize.x, widthLimit));
  // The drag does not change the height; it is only brought within its limits.
  const float height = std::clamp(size.y, minSize.y, std::max(minSize.y, maxSize.y));
  panel->SetSizeDelta({width, height});
  previousPointerPosition_ = currentPointerPosition_;
}

// Shrinking takes at most 1 s, from the full width, and less when the drag ended before the bar
// had finished widening.
void PanelResizer::OnEndDrag(engine::ui::PointerEventData& /*eventData*/) {
  engine::ui::RectTransform* bar = Bar();
  if (!bar) return;
  const float t = InverseLerp(resizerBarMinWidth, resizerBarMaxWidth, bar->rect().width);
  TweenBarWidth(resizerBarMinWidth, t);
}

}  // namespace Core::Gui
