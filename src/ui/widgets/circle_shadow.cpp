/*
 * Builds the mesh of a round shadow as a triangle fan, a ring, or both. A rebuild picks a mode
 * from the blur and the fill, sizes the shared arrays for it, lets the matching Prepare method
 * write vertices and indices, and passes the result to the vertex helper. The order matters: the
 * index loops rely on the exact array size, and the ring reads the inner outline stored at the
 * start of the rebuild.
 */
#include "ui/widgets/circle_shadow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/type_registry.h"
#include "foundation/argument_exception.h"
#include "ui/widgets/gui_utils.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<CircleShadow>("Core.Gui.CircleShadow")
      .BaseType<SoftShadow>()
      .Field("segments", [](CircleShadow& s, const nlohmann::json& j) {
        // The same limits as in SetSegments, which loading bypasses; three is the fewest that
        // still encloses an area.
        s.segments = std::clamp(j.get<int>(), 3, 359);
      });
  return true;
}();

constexpr float kZeroBlur = 0.001f;

}  // namespace

void CircleShadow::SetSegments(int value) { Change(segments, std::clamp(value, 3, 359)); }

// The maximum is tested first because at half the size the inner outline has shrunk to a point.
// There is no centre left to fill or leave open, so fillCenter plays no part.
void CircleShadow::DetermineMode(float actualSize, bool isBlurZero) {
  if (std::fabs(blur - actualSize * 0.5f) < kZeroBlur) {
    mode_ = Mode::MaxBlur;
  } else if (isBlurZero) {
    mode_ = Mode::FillNoBlur;
  } else {
    mode_ = fillCenter ? Mode::FillWithBlur : Mode::NoFillWithBlur;
  }
}

// With 20 segments the three layouts take 21 vertices and 60 indices, 41 and 180, or 40 and 120.
// These counts must match what the Prepare methods write, since PrepareOuterIndices runs to the
// end of the index array.
void CircleShadow::ValidateArraySizes() {
  const int n = segments;
  int vertexCount = 0, indexCount = 0;
  switch (mode_) {
    case Mode::MaxBlur:
    case Mode::FillNoBlur:
      vertexCount = n + 1;
      indexCount = 3 * n;
      break;
    case Mode::FillWithBlur:
      vertexCount = 2 * n + 1;
      indexCount = 9 * n;
      break;
    case Mode::NoFillWithBlur:
      vertexCount = 2 * n;
      indexCount = 6 * n;
      break;
    default:
      throw ArgumentOutOfRangeException("mode", "Unknown circle shadow mode");
  }
  Resize(static_cast<std::size_t>(vertexCount), static_cast<std::size_t>(indexCount));
}

// With 20 segments a step is 18 degrees, so i = 5 gives an angle of 0 and points right.
engine::Vector2 CircleShadow::Direction(int i, float angleStep) const {
  // From the top, clockwise.
  const float b = c_startAngle - i * angleStep;
  return {std::cos(b), std::sin(b)};
}

// Vertex 0 is the centre and 1 to n are the rim. At maximum blur the rim is clear and the fan
// itself carries the fade; without blur it is opaque and the disc is flat.
void CircleShadow::PrepareSimpleCircle(const engine::Rect& rect, float angleStep, bool isMaxBlur) {
  const engine::Color opaque = color();
  const engine::Color rim = isMaxBlur ? ShadowGeometry::ClearOf(opaque) : opaque;
  const engine::Vector2 centre = rect.center();
  // The shorter side sets the radius, so a 40 x 60 rectangle yields a circle of radius 20 and not
  // an ellipse.
  const float radius = std::min(rect.width, rect.height) * 0.5f;
  vertices_[0] = GuiUtils::CreateVertex(centre, opaque, {0, 0});
  for (int i = 0; i < segments; ++i) {
    const engine::Vector2 p = centre + radius * Direction(i, angleStep);
    vertices_[i + 1] = GuiUtils::CreateVertex(p, rim, GuiUtils::NormalizedPosition(rect, p));
  }
  PrepareInnerIndices(3 * segments, 1);
}

void CircleShadow::PrepareRing(const engine::Rect& rect, float angleStep, int first) {
  const engine::Color opaque = color();
  const engine::Color clear = ShadowGeometry::ClearOf(opaque);
  const engine::Vector2 centre = rect.center();
  const float innerRadius = std::min(inner_.width, inner_.height) * 0.5f;
  const float outerRadius = std::min(rect.width, rect.height) * 0.5f;
  for (int i = 0; i < segments; ++i) {
    const engine::Vector2 d = Direction(i, angleStep);
    const engine::Vector2 a = centre + innerRadius * d, b = centre + outerRadius * d;
    vertices_[first + 2 * i] =
        GuiUtils::CreateVertex(a, opaque, GuiUtils::NormalizedPosition(rect, a));
    vertices_[first + 2 * i + 1] =
        GuiUtils::CreateVertex(b, clear, GuiUtils::NormalizedPosition(rect, b));
  }
}

// The fan takes the first 3n indices and the ring the remaining 6n. The ring's vertices start at
// 1, after the centre, and the fan steps by 2 to skip the outer point of each pair.
void CircleShadow::PrepareBlurredCircle(const engine::Rect& rect, float angleStep) {
  vertices_[0] = GuiUtils::CreateVertex(inner_.center(), color(), {0, 0});
  PrepareRing(rect, angleStep, 1);
  PrepareInnerIndices(3 * segments, 2);
  PrepareOuterIndices(1, 3 * segments);
}

void CircleShadow::PrepareHollowCircle(const engine::Rect& rect, float angleStep) {
  PrepareRing(rect, angleStep, 0);
  PrepareOuterIndices(0, 0);
}

// The last triangle returns to vertex 1 instead of stepping past the rim. Four segments with a
// step of 2 give 0 1 3, 0 3 5, 0 5 7 and 0 7 1.
void CircleShadow::PrepareInnerIndices(int count, int indexStep) {
  int a = 1;
  for (int t = 0; t < count; t += 3) {
    indices_[t] = 0;
    indices_[t + 1] = a;
    if (t + 3 == count) {
      indices_[t + 2] = 1;
      break;
    }
    a += indexStep;
    indices_[t + 2] = a;
  }
}

// startIndex is the vertex number of the first inner point, startIndex2 the place in indices_
// where writing begins. The space from there on must be a multiple of six, or the closing test
// never matches. With four segments and a start of 1, the last quad is 7 8 2, 7 2 1.
void CircleShadow::PrepareOuterIndices(int startIndex, int startIndex2) {
  const int length = static_cast<int>(indices_.size());
  int s = startIndex;
  const int first = startIndex + 1;
  int b = first;
  for (int t = startIndex2; t < length; t += 6) {
    const int next = t + 6 == length ? first : b + 2;
    indices_[t] = s;
    indices_[t + 1] = b;
    indices_[t + 2] = next;
    indices_[t + 3] = s;
    indices_[t + 4] = next;
    indices_[t + 5] = next - 1;
    s += 2;
    b = next;
  }
}

void CircleShadow::OnPopulateMesh(engine::ui::VertexHelper& vh) {
  vh.Clear();
  const ShadowGeometry g = Geometry();
  const bool isBlurZero = std::fabs(blur) < kZeroBlur;
  // Without blur the ring has no width, so the cleared helper is left empty.
  if (isBlurZero && !fillCenter) return;
  inner_ = g.inner;
  DetermineMode(g.size, isBlurZero);
  ValidateArraySizes();
  const float angleStep = 2 * std::numbers::pi_v<float> / static_cast<float>(segments);
  switch (mode_) {
    case Mode::MaxBlur:
    case Mode::FillNoBlur:
      // The simple disc ends at the spread outline, not the outer one: a 40 x 60 element at full
      // blur has its clear rim at radius 20.
      PrepareSimpleCircle(g.spread, angleStep, mode_ == Mode::MaxBlur);
      break;
    case Mode::FillWithBlur:
      PrepareBlurredCircle(g.outer, angleStep);
      break;
    case Mode::NoFillWithBlur:
      PrepareHollowCircle(g.outer, angleStep);
      break;
    default:
      throw ArgumentOutOfRangeException("mode", "Unknown circle shadow mode");
  }
  vh.AddUIVertexStream(vertices_, indices_);
}

}  // namespace Core::Gui
