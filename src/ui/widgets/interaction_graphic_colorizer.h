#pragma once

#include <memory>

#include "ui/widgets/interaction_graphic_colorizer_base.h"

namespace Core::Gui {

// Tints one graphic by pointer presses, and follows a selectable's interactable state (disabled
// colour while the selectable refuses input). The answer buttons configure it from code.
class InteractionGraphicColorizer : public InteractionGraphicColorizerBase {
 public:
  using Data = InteractionGraphicColorizerData;

  InteractionGraphicColorizer() = default;
  // A copy shares no record: it gets its own copy of the settings.
  InteractionGraphicColorizer(const InteractionGraphicColorizer& other);

  bool respectInteractable = true;

  // The record's graphic, else the graphic on the same object.
  engine::ui::Graphic* TargetGraphic() const;
  engine::ui::Selectable* TargetSelectable() const { return targetSelectable_.Get(); }
  void SetTargetSelectable(engine::ui::Selectable* selectable) { targetSelectable_ = selectable; }
  bool IsIgnoreEventsEnabled() const { return ignoreEvents_; }
  void SetIsIgnoreEventsEnabled(bool value) { ignoreEvents_ = value; }
  bool TargetSelectableIsNotInteractable() const;

  const engine::ui::ColorBlock& Colors() const { return Record().colors; }
  void SetColors(const engine::ui::ColorBlock& colors) { Record().colors = colors; }
  bool HoverEnabled() const { return false; }
  void SetHoverEnabled(bool value);
  bool PressedEnabled() const { return Record().isPressedEnabled; }
  void SetPressedEnabled(bool value) { Record().isPressedEnabled = value; }

  // Uses that record from now on and shows the normal colour at once.
  void SetData(std::shared_ptr<Data> data);
  const std::shared_ptr<Data>& GetData() const { return colorizerData_; }
  void SetColor(const engine::Color& targetColor);
  void DoStateTransition(SelectionState state, bool instant);
  void StartColorTween(const engine::Color& targetColor, bool instant);
  void UpdateInteractable();

  void OnPointerEnter(engine::ui::PointerEventData& eventData) override;
  void OnPointerExit(engine::ui::PointerEventData& eventData) override;
  void OnPointerDown(engine::ui::PointerEventData& eventData) override;
  void OnPointerUp(engine::ui::PointerEventData& eventData) override;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  Data& Record() const;
  bool Interactable() const;

  mutable std::shared_ptr<Data> colorizerData_;
  engine::Ref<engine::ui::Selectable> targetSelectable_;
  engine::Color originalGraphicColor_ = engine::Color::White();
  bool isPointerInside_ = false;
  bool ignoreEvents_ = false;
  bool wasTargetPreviouslySelectable_ = true;
};

}  // namespace Core::Gui
