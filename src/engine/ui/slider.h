#pragma once

#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class RectTransform;

// A value between minValue and maxValue, set by code or by pressing and
// dragging along the slider's rectangle.
class Slider : public Selectable,
               public IDragHandler,
               public IInitializePotentialDragHandler,
               public IMoveHandler {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  float minValue() const { return minValue_; }
  void SetMinValue(float value);
  float maxValue() const { return maxValue_; }
  void SetMaxValue(float value);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool value);
  float value() const { return value_; }
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float value);
  Direction direction = Direction::LeftToRight;
  // Optional parts that follow the value: the fill's anchorMax and the handle's anchors.
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  UiEvent<float> onValueChanged;

  void RemapCopiedReferences(const Selectable& original) override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnMove(AxisEventData& eventData) override;

 private:
  void Set(float value, bool notify);
  float ClampValue(float value) const;
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& eventData);
  float minValue_ = 0, maxValue_ = 1, value_ = 0;
  bool wholeNumbers_ = false;
};

}  // namespace engine::ui
