#pragma once

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

// A control that raises onClick when clicked or submitted while interactable.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  UiEvent<> onClick;

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;

 private:
  void Press();
};

}  // namespace engine::ui
