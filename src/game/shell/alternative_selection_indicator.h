#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/event_handlers.h"

namespace engine::ui {
class Image;
}

namespace Tolvan::Pilot {

// The hover highlight of an answer button (the button on the same object): the indicator image
// fades in while the pointer is over an interactable button and out when it leaves, unless the
// selection made it sticky.
class AlternativeSelectionIndicator : public engine::Component,
                                      public engine::ui::IPointerEnterHandler,
                                      public engine::ui::IPointerExitHandler {
 public:
  static constexpr float kFadeSeconds = 0.6f;

  engine::Ref<engine::ui::Image> selectionIndicatorImage;
  bool stickyColor = false;

  // Shows (selected) or clears the indicator at once; a sticky one ignores the pointer.
  void SetSelected(bool selected, bool sticky);

  void OnPointerEnter(engine::ui::PointerEventData& eventData) override;
  void OnPointerExit(engine::ui::PointerEventData& eventData) override;

 protected:
  void Awake() override;

 private:
  void FadeTo(float alpha);
};

}  // namespace Tolvan::Pilot
