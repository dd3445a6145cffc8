#pragma once

#include <numbers>

#include "ui/widgets/soft_shadow.h"

namespace Core::Gui {

// A soft drop shadow of a round element, drawn as its own mesh: a disc (or ring) fading from the
// opaque inside to a clear rim over a band of twice the blur.
class CircleShadow : public SoftShadow {
 public:
  static constexpr float c_startAngle = std::numbers::pi_v<float> / 2;
  enum class Mode { MaxBlur = 0, FillNoBlur = 1, FillWithBlur = 2, NoFillWithBlur = 3 };

  // Scene setting: segments around the circle, 3..359 through the setter.
  int segments = 20;

  int Segments() const { return segments; }
  void SetSegments(int value);

  // The layout of the last rebuild.
  Mode mode() const { return mode_; }

  // The steps of a rebuild; they work on the component's own arrays.
  void DetermineMode(float actualSize, bool isBlurZero);
  void ValidateArraySizes();
  void PrepareSimpleCircle(const engine::Rect& rect, float angleStep, bool isMaxBlur);
  void PrepareBlurredCircle(const engine::Rect& rect, float angleStep);
  void PrepareHollowCircle(const engine::Rect& rect, float angleStep);
  void PrepareInnerIndices(int count, int indexStep);
  void PrepareOuterIndices(int startIndex, int startIndex2);

 protected:
  void OnPopulateMesh(engine::ui::VertexHelper& vh) override;

 private:
  engine::Vector2 Direction(int i, float angleStep) const;
  // The opaque inner and the clear outer point of each direction, in pairs from `first` on.
  void PrepareRing(const engine::Rect& rect, float angleStep, int first);

  Mode mode_ = Mode::MaxBlur;
  // The inner outline of the rebuild under way (set at its start).
  engine::Rect inner_;
};

}  // namespace Core::Gui
