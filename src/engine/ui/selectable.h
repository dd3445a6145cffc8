#pragma once

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/ui/copy_tracker.h"
#include "engine/ui/event_handlers.h"

namespace engine::ui {

class Graphic;

// Tint colours of a control's states.
struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
  Color pressedColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1};
  Color selectedColor{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
  Color disabledColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 128 / 255.0f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
  static ColorBlock defaultColorBlock() { return {}; }
};

// Base of the controls a pointer or the keyboard can operate. A control
// refuses input while it or one of its canvas groups is not interactable.
class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
  enum class SelectionState {
    Normal = 0,
    Highlighted = 1,
    Pressed = 2,
    Selected = 3,
    Disabled = 4
  };

  bool interactable() const { return interactable_; }
  void SetInteractable(bool value);
  // The own flag and every canvas group above allow interaction.
  bool IsInteractable() const;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;

  SelectionState currentSelectionState() const;
  // Makes this the event system's selected object.
  void Select();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;

 protected:
  bool IsActive() const { return isActiveAndEnabled(); }
  bool IsPressed() const { return isPointerDown_ && isPointerInside_ && IsInteractable(); }
  virtual void DoStateTransition(SelectionState state, bool instant);
  void UpdateState(bool instant = false);
  // A copy points its references below its object at its own parts.
  virtual void RemapCopiedReferences(const Selectable& original);
  CopyTracker copy_{this};

 private:
  bool interactable_ = true;
  bool isPointerInside_ = false;
  bool isPointerDown_ = false;
  bool hasSelection_ = false;
};

}  // namespace engine::ui
