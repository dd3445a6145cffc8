#pragma once

#include <vector>

#include "engine/core/math_types.h"
#include "foundation/highlander.h"

namespace engine::ui {
class Image;
}

// The game's star rating (the score limits at which each star lights, and the star colours) and
// the demo-mode flag. Survives scene loads; a later duplicate gives way to the first.
class TolvanGlobalData : public Core::Utilities::Highlander<TolvanGlobalData> {
 public:
  // Scores at or below this stand for "no score": the stars are hidden.
  static constexpr int kNoScore = -200;

  // Scene data: limit i belongs to star i.
  std::vector<int> starLimits;
  engine::Color starColorLit{1.0f, 0.84f, 0.0f, 1.0f};
  engine::Color starColorUnlit{0.5f, 0.5f, 0.5f, 1.0f};
  engine::Color starColorHidden{0.0f, 0.0f, 0.0f, 0.0f};
  // Opens every chapter; the menu switches it off when it starts.
  bool InDemoMode = false;

  const std::vector<int>& StarLimits() const { return starLimits; }
  const engine::Color& StarColorLit() const { return starColorLit; }
  const engine::Color& StarColorUnlit() const { return starColorUnlit; }
  const engine::Color& StarColorHidden() const { return starColorHidden; }

  bool IsTransient() const override { return false; }

  // Star i is lit when the score exceeds limit i. A star without a limit never lights (with a
  // warning): the scene holds fewer limits than the row has images.
  void SetStars(const std::vector<engine::ui::Image*>& stars, int score) const;
};
