#pragma once

#include <array>
#include <vector>

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/vertex_helper.h"

namespace Core::Gui {

// The stem of a speech bubble or tooltip: a triangle (or a band) from a side of the source
// rectangle to the stem's own origin, built as its own four-vertex mesh. Whoever uses the stem
// moves its object to the spot to point at; the stem attaches itself to the nearest suitable side
// of the source. The component's enabled flag switches it.
class TooltipStem : public engine::ui::Graphic {
 public:
  enum class RectSide {
    AutoNearest = 0,
    AutoNearestSecond = 1,
    Top = 2,
    Bottom = 3,
    Left = 4,
    Right = 5
  };
  enum class PointMode { Pivot = 0, Edges = 1 };
  enum class BaseColorSource { StemSource = 0, Self = 1, Point = 2 };
  enum class PointColorSource { Self = 0, Parent = 1, Child = 2, Base = 3 };

  static const std::array<engine::Vector2, 4> UVs;

  RectSide sourceSideSelection = RectSide::AutoNearest;
  // Share of the chosen side the base covers (1: the whole side).
  float sourceWidth = 1;
  // Shift of the base's middle along the side, in half side lengths.
  float sourceCenterOffset = 0;
  PointMode pointMode = PointMode::Pivot;
  BaseColorSource baseColorSource = BaseColorSource::StemSource;
  PointColorSource pointColorSource = PointColorSource::Self;
  engine::Color pointColor{0.5f, 0.5f, 0.5f, 0.5f};

  engine::ui::RectTransform* StemSource() const { return stemSource_.Get(); }
  void SetStemSource(engine::ui::RectTransform* source) { stemSource_ = source; }
  engine::Color BaseColor() const;
  engine::Color PointColor() const;
  engine::ui::Canvas* RootCanvas() const;
  // Answers false: layout groups still place the stem.
  bool IgnoreLayout() const { return false; }

  static std::array<engine::ui::UIVertex, 4> ConstructVBO(
      const std::vector<engine::Vector3>& vertices, const std::vector<engine::Color>& colors);

  void LateUpdate() override;

 protected:
  void OnPopulateMesh(engine::ui::VertexHelper& vh) override;

 private:
  std::vector<engine::Vector3> ScreenSpacePositions() const;
  std::vector<engine::Vector3> WorldSpacePositions() const;
  engine::Vector3 ToLocal(const engine::Vector2& screen,
                          const engine::ui::CanvasCamera* camera) const;

  engine::Ref<engine::ui::RectTransform> stemSource_;
  mutable engine::Ref<engine::ui::Canvas> rootCanvas_;
  // What the source and canvas looked like when the mesh was last marked; a change redraws.
  std::array<engine::Vector3, 3> lastSeen_{};
};

}  // namespace Core::Gui
