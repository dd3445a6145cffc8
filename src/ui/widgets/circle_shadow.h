#pragma once

#include <numbers>
#include <vector>

#include "engine/ui/mesh_graphic.h"
#include "engine/ui/vertex_helper.h"

namespace Core::Gui {

// A soft drop shadow of a round element, drawn as its own mesh: a disc (or ring) fading from the
// opaque inside to a clear rim over a band of twice the blur.
class CircleShadow : public engine::ui::MeshGraphic {
 public:
  static constexpr float c_startAngle = std::numbers::pi_v<float> / 2;
  enum class Mode { MaxBlur = 0, FillNoBlur = 1, FillWithBlur = 2, NoFillWithBlur = 3 };

  // Scene settings; the setters below redraw only on a change.
  engine::Vector2 offset{2, 5};  // +x right, +y down
  float blur = 5;                // clamped and written back on every rebuild
  float spread = 0;
  bool fillCenter = true;
  int segments = 20;  // 3..359 through the setter

  engine::Vector2 Offset() const { return offset; }
  void SetOffset(const engine::Vector2& value);
  float Blur() const { return blur; }
  void SetBlur(float value);
  float Spread() const { return spread; }
  void SetSpread(float value);
  bool FillCenter() const { return fillCenter; }
  void SetFillCenter(bool value);
  int Segments() const { return segments; }
  void SetSegments(int value);
  const engine::Color& Color() const { return color(); }
  // Always redraws, also for the colour it has.
  void SetColor(const engine::Color& value);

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

  const std::vector<engine::ui::UIVertex>& Vertices() const { return vertices_; }
  const std::vector<int>& Indices() const { return indices_; }

 protected:
  void OnPopulateMesh(engine::ui::VertexHelper& vh) override;

 private:
  template <class T>
  void Change(T& field, const T& value);
  engine::Vector2 Direction(int i, float angleStep) const;

  Mode mode_ = Mode::MaxBlur;
  std::vector<engine::ui::UIVertex> vertices_;
  std::vector<int> indices_;
  // The inner outline of the rebuild under way (set at its start).
  engine::Rect inner_;
};

}  // namespace Core::Gui
