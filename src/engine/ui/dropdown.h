#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class Text;

// A choice among text options. Headless, no option list pops up: a click
// moves to the next option, and code (or the presenter) sets `value`.
class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  struct OptionData {
    std::string text;
    std::string image;
  };

  std::vector<OptionData> options;
  Ref<Text> captionText;
  UiEvent<int> onValueChanged;

  int value() const { return value_; }
  // Clamped to the options; onValueChanged fires on a change.
  void SetValue(int value) { Set(value, true); }
  void SetValueWithoutNotify(int value) { Set(value, false); }
  void ClearOptions();
  void AddOptions(const std::vector<std::string>& texts);
  // The caption shows the current option's text.
  void RefreshShownValue();
  std::string shownText() const;

  void RemapCopiedReferences(const Selectable& original) override;
  void Start() override { RefreshShownValue(); }
  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;

 private:
  void Set(int value, bool notify);
  int value_ = 0;
};

}  // namespace engine::ui
