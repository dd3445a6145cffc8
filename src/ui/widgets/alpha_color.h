#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/math_types.h"
#include "engine/math/gradient.h"

namespace Core::Gui {

// One stop of a gradient graphic: a colour whose own alpha is ignored, and an opacity that
// is absent until it is known.
class AlphaColor {
 public:
  // Stops by whole percent, ascending. Two keys may hold the same stop object: a colour key that
  // stands in for the missing end of the gradient is entered twice.
  using Table = std::map<int, std::shared_ptr<AlphaColor>>;

  explicit AlphaColor(const engine::Color& color, std::optional<float> alpha = std::nullopt)
      : color_(color), alpha_(alpha) {}

  const engine::Color& Color() const { return color_; }
  void SetColor(const engine::Color& value) { color_ = value; }
  const std::optional<float>& Alpha() const { return alpha_; }
  void SetAlpha(std::optional<float> value) { alpha_ = value; }

  // The colour with the stop's alpha (1 while it has none).
  engine::Color GetColor() const;
  std::string ToString() const;

  // Turns the gradient's keys into one table of stops, each with an alpha; an override colour
  // recolours every stop and keeps its alpha.
  static Table CreateDictionaryFromGradient(const engine::Gradient& gradient,
                                            std::optional<engine::Color> overrideColor = {});

 private:
  engine::Color color_;
  std::optional<float> alpha_;
};

}  // namespace Core::Gui
