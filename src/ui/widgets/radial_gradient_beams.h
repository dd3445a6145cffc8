#pragma once

#include "ui/widgets/radial_gradient_base.h"

namespace Core::Gui {

// The radial gradient along separate wedge-shaped beams, like rays; the gaps stay empty.
class RadialGradientBeams : public RadialGradientBase {
 public:
  int beamCount = 10;
  float beamWidth = 0.5f;  // share of each beam's angular slot that the beam covers

 protected:
  void OnPopulateMesh(engine::ui::VertexHelper& vh) override;
};

}  // namespace Core::Gui
