/*
 * Starts an opacity blink whenever the supervised panel on the same object completes a show.
 * Waking caches the canvas group and subscribes to the panel's event, which then triggers one
 * tween per completed show. A missing panel or canvas group leads to a warning and no blink.
 */
#include "ui/panels/presentation_blink.h"

#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "ui/panels/i_supervised_panel.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  using P = PresentationBlink;
  engine::TypeRegistry::Register<P>("Core.Gui.PresentationBlink")
      .Field("alphaAmount", &P::alphaAmount)
      .Field("loops", &P::loops)
      .Field("totalTime", &P::totalTime);
  return true;
}();

}  // namespace

void PresentationBlink::Awake() {
  canvasGroup = Owner().GetComponent<engine::ui::CanvasGroup>();
  auto* panel = Owner().GetComponent<PanelSupervision::ISupervisedPanel>();
  if (!panel) {
    engine::Debug::LogWarning("PresentationBlink needs a supervised panel on its object", this);
    return;
  }
  panel->Events().OnShowComplete().AddListener(SceneAction<>(this, &PresentationBlink::Blink));
}

void PresentationBlink::Blink() {
  engine::ui::CanvasGroup* group = canvasGroup.Get();
  if (!group) {
    engine::Debug::LogWarning("PresentationBlink needs a canvas group on its object", this);
    return;
  }
  // At least one dip, so the leg length stays finite.
  const int dips = loops < 1 ? 1 : loops;
  // Both lambdas hold this reference and test it, as the group may be destroyed while the tween is
  // still running.
  engine::Ref<engine::ui::CanvasGroup> target(group);
  // Each dip is two legs, down and back. The defaults give 6 legs of 0.4 / 6, about 0.067 each,
  // and the even count lets Yoyo end on the starting opacity.
  engine::Tweens::To<float>([target] { return target ? target.Get()->alpha : 0.0f; },
                            [target](float a) {
                              if (target) target.Get()->alpha = a;
                            },
                            alphaAmount, totalTime / (2.0f * static_cast<float>(dips)))
      .SetLoops(2 * dips, engine::LoopType::Yoyo)
      .SetTarget(group);
}

}  // namespace Core::Gui
