/*
 * Measures text for a control's layout and reads styles from scene JSON. Both measuring methods
 * take line metrics from TextMetrics and add the padding themselves. FromJson passes each member
 * through Read, which keeps, replaces or refuses it, and the built-in styles can serve as the
 * starting values.
 */
#include "engine/gui/gui_style.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/text/json.h"
#include "engine/ui/text_metrics.h"

namespace engine::ui {
namespace {

// An empty member name stands for the whole value. A font size of 0 gives: text style "fontSize"
// is 0, expected a whole number above 0.
[[noreturn]] void Refuse(const char* member, const nlohmann::json& value, const char* expected) {
  throw std::invalid_argument(std::string("text style \"") + member + "\" is " + Json::Dump(value) +
                              ", expected " + expected);
}

// An absent member leaves `out` alone. A present one is converted and checked before it is
// assigned, so a refused value never reaches `out`.
template <class T>
void Read(const nlohmann::json& style, const char* member, T& out, const char* expected,
          bool (*valid)(const T&) = nullptr) {
  const nlohmann::json* found = Json::Find(style, member);
  if (found == nullptr) return;
  std::optional<T> value = Json::TryAs<T>(*found);
  if (!value || (valid != nullptr && !valid(*value))) Refuse(member, *found, expected);
  out = *value;
}

}  // namespace

float GuiStyle::CalcHeight(const std::string& text, float width) const {
  // 0 is passed when the style does not wrap, so a wrapping width is held at 1 or more even if the
  // padding uses up all of `width`.
  float inner = wordWrap ? std::max(1.0f, width - paddingLeft - paddingRight) : 0;
  float lines = static_cast<float>(TextMetrics::Wrap(text, fontSize, inner).size());
  return lines * TextMetrics::LineHeight(fontSize) + paddingTop + paddingBottom;
}

Vector2 GuiStyle::CalcSize(const std::string& text) const {
  Vector2 s = TextMetrics::PreferredSize(text, fontSize);
  // Empty text still takes up one line's height.
  if (text.empty()) s.y = TextMetrics::LineHeight(fontSize);
  return {s.x + paddingLeft + paddingRight, s.y + paddingTop + paddingBottom};
}

GuiStyle GuiStyle::FromJson(const nlohmann::json& value, GuiStyle style) {
  if (!value.is_object()) Refuse("", value, "an object");
  const auto positive = [](const int& size) { return size > 0; };
  const auto notNegative = [](const float& padding) { return padding >= 0; };
  Read<std::string>(value, "name", style.name, "a text");
  Read<int>(value, "fontSize", style.fontSize, "a whole number above 0", positive);
  Read<float>(value, "paddingLeft", style.paddingLeft, "a number of 0 or more", notNegative);
  Read<float>(value, "paddingRight", style.paddingRight, "a number of 0 or more", notNegative);
  Read<float>(value, "paddingTop", style.paddingTop, "a number of 0 or more", notNegative);
  Read<float>(value, "paddingBottom", style.paddingBottom, "a number of 0 or more", notNegative);
  Read<bool>(value, "wordWrap", style.wordWrap, "true or false");
  std::vector<float> channels;
  const auto rgba = [](const std::vector<float>& c) { return c.size() == 3 || c.size() == 4; };
  // `channels` stays empty when the member is absent, so it may be indexed only once Read has
  // accepted 3 or 4 numbers.
  if (Json::Find(value, "textColor") != nullptr) {
    Read<std::vector<float>>(value, "textColor", channels, "[r, g, b] or [r, g, b, a]", rgba);
    style.textColor =
        Color(channels[0], channels[1], channels[2], channels.size() == 4 ? channels[3] : 1.0f);
  }
  return style;
}

// The initialisers follow the field order: font size, left, right, top and bottom padding,
// wrapping, name, colour.
const GuiStyle& GuiStyle::label() {
  static const GuiStyle s{12, 2, 2, 2, 2, true, "label", Color::White()};
  return s;
}
const GuiStyle& GuiStyle::button() {
  static const GuiStyle s{12, 6, 6, 3, 3, false, "button", Color::White()};
  return s;
}
const GuiStyle& GuiStyle::box() {
  static const GuiStyle s{12, 4, 4, 4, 4, true, "box", Color::White()};
  return s;
}
const GuiStyle& GuiStyle::textField() {
  static const GuiStyle s{12, 3, 3, 3, 3, false, "textField", Color::White()};
  return s;
}
const GuiStyle& GuiStyle::toggle() {
  static const GuiStyle s{12, 15, 0, 3, 3, false, "toggle", Color::White()};
  return s;
}

}  // namespace engine::ui
