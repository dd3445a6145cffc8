#pragma once

#include "engine/core/component.h"

namespace engine::ui {

// Resizes its own rectangle to its layout size.
class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  void SetLayout();
};

}  // namespace engine::ui
