#pragma once

#include "engine/ui/event_data.h"

namespace engine::ui {

// Receivers of UI events. A component derives from the ones it handles; an
// event goes to the components of the first object up the hierarchy that has
// a receiver of its kind.
class IEventSystemHandler {
 public:
  virtual ~IEventSystemHandler() = default;
};

#define ENGINE_UI_HANDLER(Name, Method, Data)       \
  class Name : public virtual IEventSystemHandler { \
   public:                                          \
    virtual void Method(Data& eventData) = 0;       \
  };

ENGINE_UI_HANDLER(IPointerEnterHandler, OnPointerEnter, PointerEventData)
ENGINE_UI_HANDLER(IPointerExitHandler, OnPointerExit, PointerEventData)
ENGINE_UI_HANDLER(IPointerDownHandler, OnPointerDown, PointerEventData)
ENGINE_UI_HANDLER(IPointerUpHandler, OnPointerUp, PointerEventData)
ENGINE_UI_HANDLER(IPointerClickHandler, OnPointerClick, PointerEventData)
ENGINE_UI_HANDLER(IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData)
ENGINE_UI_HANDLER(IBeginDragHandler, OnBeginDrag, PointerEventData)
ENGINE_UI_HANDLER(IDragHandler, OnDrag, PointerEventData)
ENGINE_UI_HANDLER(IEndDragHandler, OnEndDrag, PointerEventData)
ENGINE_UI_HANDLER(IDropHandler, OnDrop, PointerEventData)
ENGINE_UI_HANDLER(IScrollHandler, OnScroll, PointerEventData)
ENGINE_UI_HANDLER(IUpdateSelectedHandler, OnUpdateSelected, BaseEventData)
ENGINE_UI_HANDLER(ISelectHandler, OnSelect, BaseEventData)
ENGINE_UI_HANDLER(IDeselectHandler, OnDeselect, BaseEventData)
ENGINE_UI_HANDLER(IMoveHandler, OnMove, AxisEventData)
ENGINE_UI_HANDLER(ISubmitHandler, OnSubmit, BaseEventData)
ENGINE_UI_HANDLER(ICancelHandler, OnCancel, BaseEventData)

#undef ENGINE_UI_HANDLER

}  // namespace engine::ui
