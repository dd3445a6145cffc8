#pragma once

#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class Graphic;
class ToggleGroup;

// An on/off control. onValueChanged fires for every change, programmatic
// ones included, unless made with SetIsOnWithoutNotify.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  enum class ToggleTransition { None = 0, Fade = 1 };

  bool isOn() const { return isOn_; }
  void SetIsOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }
  UiEvent<bool> onValueChanged;
  // Shown while on (the check mark).
  Ref<Graphic> graphic;
  ToggleTransition toggleTransition = ToggleTransition::Fade;

  ToggleGroup* group() const;
  void SetGroup(ToggleGroup* group);

  void RemapCopiedReferences(const Selectable& original) override;
  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  friend class ToggleGroup;
  void Set(bool value, bool notify);
  void InternalToggle();
  void PlayEffect();
  Ref<ToggleGroup> group_;
  bool isOn_ = true;
};

}  // namespace engine::ui
