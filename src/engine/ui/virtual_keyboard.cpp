/*
 * Builds both pages of keys once, then changes only which page is active and what the labels say.
 * A key keeps its base value, and ShownValue derives the visible one from the current case.
 * Labels, lookups and clicks all go through it, so they agree. A click passes the shown value to
 * HandleClick, which either switches page or case or raises the event.
 */
#include "engine/ui/virtual_keyboard.h"

#include <sstream>

#include "engine/core/scene_object.h"
#include "engine/text/ascii_case.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine::ui {
namespace {

std::vector<std::string> Words(const std::string& row) {
  std::istringstream in(row);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// A single letter, the only kind of key the case switch changes.
bool IsLetter(const std::string& value) {
  return value.size() == 1 && std::isalpha(static_cast<unsigned char>(value[0])) != 0;
}

}  // namespace

void VirtualKeyboard::InitKeyboard() {
  // Rows and key size must be set before the first call, since they are read only while building.
  if (built_) return;
  built_ = true;
  BuildPage(Page::Letters, letterRows);
  BuildPage(Page::Symbols, symbolRows);
  Refresh();
}

void VirtualKeyboard::BuildPage(Page page, const std::vector<std::string>& rows) {
  RectTransform* container =
      RectTransform::Create(page == Page::Letters ? "Letters" : "Symbols", &Owner());
  pages_[static_cast<int>(page)] = &container->Owner();
  const float height = keySize.y * static_cast<float>(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::vector<std::string> values = Words(rows[r]);
    const float width = keySize.x * static_cast<float>(values.size());
    for (std::size_t k = 0; k < values.size(); ++k) {
      // Rows are split at blanks, so a blank key cannot be written directly; the stored value is
      // the real blank, while the object's name keeps the word.
      const std::string value = values[k] == kSpaceKey ? " " : values[k];
      RectTransform* rect = RectTransform::Create("Key " + values[k], &container->Owner());
      rect->SetSizeDelta(keySize);
      // Centres each row on the container. Three keys 64 wide make a width of 192 and sit at x =
      // -64, 0 and 64; with four rows 48 high, the first is at y = 72.
      rect->SetAnchoredPosition({-width / 2 + keySize.x * (static_cast<float>(k) + 0.5f),
                                 height / 2 - keySize.y * (static_cast<float>(r) + 0.5f)});
      rect->Owner().AddComponent<Image>();
      auto* button = rect->Owner().AddComponent<Button>();
      RectTransform* labelRect = RectTransform::Create("Text", &rect->Owner());
      labelRect->SetAnchorMin({0, 0});
      labelRect->SetAnchorMax({1, 1});
      labelRect->SetSizeDelta({0, 0});
      auto* label = labelRect->Owner().AddComponent<Text>();
      label->alignment = TextAnchor::MiddleCenter;
      // The label covers the whole key, so it must let the pointer through to the button.
      label->raycastTarget = false;
      // The handler keeps an index because keys_ may reallocate as it grows, which would leave a
      // pointer to the entry dangling.
      const std::size_t slot = keys_.size();
      keys_.push_back({value, button, label, page, static_cast<int>(r)});
      Ref<VirtualKeyboard> self(this);
      button->onClick.Add([self, slot] {
        if (VirtualKeyboard* keyboard = self.Get()) {
          // The value is worked out at the time of the press, so it follows the case then in
          // force.
          keyboard->HandleClick(keyboard->ShownValue(keyboard->keys_[slot]));
        }
      });
    }
  }
}

std::string VirtualKeyboard::ShownValue(const Key& key) const {
  // The case key shows what a press would switch to, whichever of the two words its row used.
  if (key.value == kUpperKey || key.value == kLowerKey) return upperCase_ ? kLowerKey : kUpperKey;
  if (key.page == Page::Letters && upperCase_ && IsLetter(key.value))
    return ToUpperAscii(key.value);
  return key.value;
}

void VirtualKeyboard::Refresh() {
  for (int p = 0; p < 2; ++p) {
    if (SceneObject* page = pages_[p].Get()) page->SetActive(p == static_cast<int>(page_));
  }
  for (const Key& key : keys_) {
    const std::string shown = ShownValue(key);
    if (Text* label = key.label.Get()) label->SetText(shown == " " ? kSpaceKey : shown);
  }
}

void VirtualKeyboard::SwitchPage() {
  page_ = page_ == Page::Letters ? Page::Symbols : Page::Letters;
  Refresh();
}

void VirtualKeyboard::SwitchCase() {
  upperCase_ = !upperCase_;
  Refresh();
}

std::vector<std::vector<std::string>> VirtualKeyboard::ShownKeys() const {
  std::vector<std::vector<std::string>> rows;
  for (const Key& key : keys_) {
    if (key.page != page_) continue;
    // Keys are stored in row order, so the list grows as higher row numbers turn up; a row without
    // keys before them stays as an empty list.
    if (static_cast<int>(rows.size()) <= key.row)
      rows.resize(static_cast<std::size_t>(key.row) + 1);
    rows[static_cast<std::size_t>(key.row)].push_back(ShownValue(key));
  }
  return rows;
}

Button* VirtualKeyboard::KeyButton(const std::string& value) const {
  for (const Key& key : keys_) {
    // Matches the shown form: in capitals "A" finds the key and "a" does not.
    if (key.page == page_ && ShownValue(key) == value) return key.button.Get();
  }
  return nullptr;
}

bool VirtualKeyboard::HandleSwitchKey(const std::string& value) {
  // Either word toggles the page; the word itself does not choose which page comes up.
  if (value == kSymbolsKey || value == kLettersKey) {
    SwitchPage();
  } else if (value == kUpperKey || value == kLowerKey) {
    SwitchCase();
  } else {
    return false;
  }
  return true;
}

void VirtualKeyboard::HandleClick(const std::string& value) {
  if (!HandleSwitchKey(value)) RaiseKeyClick(value);
}

}  // namespace engine::ui
