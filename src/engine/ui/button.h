#pragma once

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

// A control that raises onClick when clicked or submitted while interactable.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  Event<> onClick;

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;

 private:
  void Press();
};

}  // namespace engine::ui
