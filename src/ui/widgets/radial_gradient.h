#pragma once

#include "ui/widgets/radial_gradient_base.h"

namespace Core::Gui {

// A disc whose colour runs from the centre to the rim along the gradient, cut into pie slices.
class RadialGradient : public RadialGradientBase {
 public:
  int sliceCount = 40;

 protected:
  void OnPopulateMesh(engine::ui::VertexHelper& vh) override;
};

}  // namespace Core::Gui
