#pragma once

#include <array>
#include <map>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/vertex_helper.h"

namespace Core::Gui {

// An image whose four corners are rounded with their own radii, drawn as its own mesh: a fan per
// corner, strips along the edges and, with the fill-centre flag, a centre quad.
class RoundedImage : public engine::ui::Image {
 public:
  enum class PreserveAspectMode { Stretch = 0, NoClipping = 1, Clipping = 2 };
  enum class Corner { TopLeft = 0, TopRight = 1, BottomRight = 2, BottomLeft = 3 };

  PreserveAspectMode preserveAspectMode = PreserveAspectMode::Stretch;
  // In NoClipping and Clipping, align the fitted image with the pivot instead of centring it.
  bool usePivotOffset = true;

  float TopLeftRounding() const { return radii_[0]; }
  float TopRightRounding() const { return radii_[1]; }
  float BottomRightRounding() const { return radii_[2]; }
  float BottomLeftRounding() const { return radii_[3]; }
  void SetTopLeftRounding(float value) { SetRounding(Corner::TopLeft, value); }
  void SetTopRightRounding(float value) { SetRounding(Corner::TopRight, value); }
  void SetBottomRightRounding(float value) { SetRounding(Corner::BottomRight, value); }
  void SetBottomLeftRounding(float value) { SetRounding(Corner::BottomLeft, value); }
  void SetUniformRounding(float rounding);

  float MaxRounding() const;
  float ImageWidth() const;
  float ImageHeight() const;
  const engine::Color& Color() const { return color(); }
  void SetColor(const engine::Color& value);
  void ForceUpdate();
  int GetCornerVertexIndex(int cornerIndex) const;
  int GetIndexCount(int vertexCount) const { return 3 * vertexCount + (fillCenter ? 6 : 0); }
  void DoSecondaryAdjustments(const std::map<Corner, float>& adjustments);
  const std::array<int, 4>& CornerVerts() const { return cornerVerts_; }

 protected:
  void OnPopulateMesh(engine::ui::VertexHelper& vh) override;

 private:
  void SetRounding(Corner corner, float value);
  // The factor that fits the texture into the layout rectangle.
  float FitScale() const;

  std::array<int, 4> cornerVerts_{7, 7, 7, 7};
  std::array<float, 4> radii_{6, 6, 6, 6};
  std::vector<engine::ui::UIVertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace Core::Gui
