#pragma once

#include <memory>
#include <vector>

#include "engine/ui/toggle.h"
#include "ui/widgets/interaction_graphic_colorizer_base.h"

namespace Core::Gui {

// Tints a list of graphics by a toggle: its own colour while the toggle is on (half transparent
// while the toggle refuses input), the block's colours by pointer presses while it is off.
class InteractionToggleColorizer : public InteractionGraphicColorizerBase {
 public:
  using Data = InteractionGraphicColorizerData;

  InteractionToggleColorizer() = default;
  InteractionToggleColorizer(const InteractionToggleColorizer& other);

  engine::Ref<engine::ui::Toggle> toggle;
  std::vector<engine::Ref<engine::ui::Graphic>> graphicTargets;
  bool IgnoreEvents = false;

  const engine::ui::ColorBlock& Colors() const { return colorizerData_->colors; }
  void SetColors(const engine::ui::ColorBlock& colors) { colorizerData_->colors = colors; }
  bool IsHoverEnabled() const { return false; }
  void SetIsHoverEnabled(bool value) { colorizerData_->SetIsHoverEnabled(value); }
  bool IsPressedEnabled() const { return colorizerData_->isPressedEnabled; }
  void SetIsPressedEnabled(bool value) { colorizerData_->isPressedEnabled = value; }
  const engine::Color& OnColor() const { return onColor_; }
  void SetOnColor(const engine::Color& color);
  // Events change nothing while this holds.
  bool IgnoreEvent() const;

  void DoStateTransition(SelectionState state, bool instant);
  void StartColorTween(engine::ui::Graphic* targetGraphic, const engine::Color& targetColor,
                       bool instant);
  void OnToggleValueChanged(bool value);

  void OnPointerEnter(engine::ui::PointerEventData& eventData) override;
  void OnPointerExit(engine::ui::PointerEventData& eventData) override;
  void OnPointerDown(engine::ui::PointerEventData& eventData) override;
  void OnPointerUp(engine::ui::PointerEventData& eventData) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Unsubscribe();

  std::shared_ptr<Data> colorizerData_ = std::make_shared<Data>();
  engine::Color onColor_ = engine::Color::Blue();
  bool isPointerInside_ = false;
  engine::Ref<engine::ui::Toggle> subscribedToggle_;
  int subscription_ = -1;
};

}  // namespace Core::Gui
