#pragma once

#include <vector>

#include "engine/core/math_types.h"

namespace engine {

struct GradientColorKey {
  Color color;
  float time = 0;  // 0..1
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;  // 0..1
};

// A colour gradient as data: colour keys and alpha keys, each at a time from 0 to 1, kept in the
// order they were given.
class Gradient {
 public:
  Gradient() = default;
  Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys)
      : colorKeys_(std::move(colorKeys)), alphaKeys_(std::move(alphaKeys)) {}

  const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
  const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }
  void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
  }

 private:
  std::vector<GradientColorKey> colorKeys_;
  std::vector<GradientAlphaKey> alphaKeys_;
};

}  // namespace engine
