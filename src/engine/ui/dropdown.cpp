/*
 * Keeps the chosen index within the options and the caption in step with it. A click or submit
 * advances the index through SetValue, so listeners hear of it as they do of a change from code.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/ui/text.h"

namespace engine::ui {

void Dropdown::Set(int value, bool notify) {
  // With three options, 7 becomes 2 and -4 becomes 0. An empty list is handled apart because clamp
  // needs an upper bound not below the lower one.
  int v = options.empty() ? 0 : std::clamp(value, 0, static_cast<int>(options.size()) - 1);
  if (v == value_) return;
  value_ = v;
  // The caption is refreshed before listeners run, so they find the new text in place.
  RefreshShownValue();
  if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts) options.push_back({t, {}});
  RefreshShownValue();
}

std::string Dropdown::shownText() const {
  // The option list is public and can shrink below the index, which then shows as empty text.
  return value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[value_].text : "";
}

void Dropdown::RefreshShownValue() {
  if (Text* caption = captionText.Get()) caption->SetText(shownText());
}

void Dropdown::RemapCopiedReferences(const Selectable& original) {
  Selectable::RemapCopiedReferences(original);
  CopyTracker::Remap(captionText, original, *this);
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  OnSubmit(eventData);
}

void Dropdown::OnSubmit(BaseEventData&) {
  if (!IsActive() || !IsInteractable() || options.empty()) return;
  // With three options, index 2 wraps to 0. With one option the index stays 0 and no event fires.
  SetValue((value_ + 1) % static_cast<int>(options.size()));
}

}  // namespace engine::ui
