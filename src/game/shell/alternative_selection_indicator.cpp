/*
 * Drives the opacity of one image from two sides, selection and pointer hover. SetSelected writes
 * the colour at once and stores the sticky flag, while the pointer handlers go through FadeTo and
 * do nothing when that flag is set. Both paths first kill the tweens targeting the image, so each
 * new fade has to name the image as its target.
 */
#include "game/shell/alternative_selection_indicator.h"

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/shell/alpha_tween.h"
#include "ui/widgets/scene_field_readers.h"

namespace Tolvan::Pilot {

namespace {

using I = AlternativeSelectionIndicator;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<I>("Tolvan.Pilot.AlternativeSelectionIndicator")
      .Field("selectionIndicatorImage", Core::Gui::ComponentRefField(&I::selectionIndicatorImage));
  return true;
}();

}  // namespace

void AlternativeSelectionIndicator::Awake() { SetSelected(false, false); }

void AlternativeSelectionIndicator::SetSelected(bool selected, bool sticky) {
  // Stored before the image check, so the flag changes even when no image is set.
  stickyColor = sticky;
  engine::ui::Image* image = selectionIndicatorImage.Get();
  if (!image) return;
  // A hover fade still running would otherwise undo the selection's colour.
  engine::Tweens::Kill(image);
  engine::Color color = image->color();
  color.a = selected ? 1.0f : 0.0f;
  image->SetColor(color);
  // The tween can outlive the image, so its callbacks go through a reference and check it on every
  // step.
  engine::Ref<engine::ui::Image> ref(image);
  engine::Tweens::To<engine::Color>([ref] { return ref ? ref.Get()->color() : engine::Color(); },
                                    [ref](engine::Color c) {
                                      if (engine::ui::Image* live = ref.Get()) live->SetColor(c);
                                    },
                                    color, kFadeSeconds)
      .SetTarget(image)
      .SetEase(engine::Ease::OutQuint);
}

void AlternativeSelectionIndicator::FadeTo(float alpha) {
  engine::ui::Image* image = selectionIndicatorImage.Get();
  if (!image) return;
  engine::Tweens::Kill(image);
  TweenAlpha(*image, alpha, kFadeSeconds).SetEase(engine::Ease::OutQuint);
}

void AlternativeSelectionIndicator::OnPointerEnter(engine::ui::PointerEventData& /*eventData*/) {
  const engine::ui::Button* button = GetComponent<engine::ui::Button>();
  if (button && button->IsInteractable() && !stickyColor) FadeTo(1.0f);
}

void AlternativeSelectionIndicator::OnPointerExit(engine::ui::PointerEventData& /*eventData*/) {
  // Interactability is not asked here: a button disabled while hovered still loses its highlight.
  if (!stickyColor) FadeTo(0.0f);
}

}  // namespace Tolvan::Pilot
