/*
 * Declares the colorizer for a list of graphics, whose single settings record supplies the colours
 * and fade time for all of them.
 */
#pragma once

#include <memory>
#include <vector>

#include "ui/widgets/interaction_graphic_colorizer_base.h"

namespace Core::Gui {

// Tints a list of graphics together by pointer presses.
class InteractionGraphicColorizerMulti : public InteractionGraphicColorizerBase {
 public:
  using Data = InteractionGraphicColorizerData;

  InteractionGraphicColorizerMulti() = default;
  InteractionGraphicColorizerMulti(const InteractionGraphicColorizerMulti& other);

  // Entries may be empty. The saved colours are matched to this list by index when the component
  // is enabled, so reordering it while enabled would give graphics each other's colours on
  // disabling.
  std::vector<engine::Ref<engine::ui::Graphic>> graphicTargets;

  // Changes made through this reference, like those made by the setters, repaint nothing; they
  // show at the next transition.
  Data& ColorizerData() { return *colorizerData_; }
  const engine::ui::ColorBlock& Colors() const { return colorizerData_->colors; }
  void SetColors(const engine::ui::ColorBlock& colors) { colorizerData_->colors = colors; }
  bool IsHoverEnabled() const { return false; }
  void SetIsHoverEnabled(bool value) { colorizerData_->SetIsHoverEnabled(value); }
  bool IsPressedEnabled() const { return colorizerData_->isPressedEnabled; }
  void SetIsPressedEnabled(bool value) { colorizerData_->isPressedEnabled = value; }
  // Holds back the colours for presses, releases and enabling. Direct calls to DoStateTransition
  // and the restoring on disable still work.
  bool IgnoreEvents = false;

  void DoStateTransition(SelectionState state, bool instant);
  void StartColorTween(engine::ui::Graphic* targetGraphic, const engine::Color& targetColor,
                       bool instant);

  void OnPointerEnter(engine::ui::PointerEventData& eventData) override;
  void OnPointerExit(engine::ui::PointerEventData& eventData) override;
  void OnPointerDown(engine::ui::PointerEventData& eventData) override;
  void OnPointerUp(engine::ui::PointerEventData& eventData) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Created with the component and never reset, so the methods use it without a null check.
  std::shared_ptr<Data> colorizerData_ = std::make_shared<Data>();
  // Filled by OnEnable, one colour for each target; empty before that, so an earlier OnDisable
  // restores nothing.
  std::vector<engine::Color> originalGraphicColors_;
  bool isPointerInside_ = false;
};

}  // namespace Core::Gui
