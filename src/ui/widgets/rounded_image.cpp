/*
 * Draws an image with a separate radius for each corner. The setters keep the radii within the
 * image size and make room by shrinking neighbouring corners, then ask for a rebuild.
 * OnPopulateMesh() fits the rectangle and texture area to the aspect mode, lays out a fan of
 * vertices per corner, and joins the fans with edge strips and an optional centre quad. Corners
 * are stored clockwise from the top left, and the radii, vertex counts and index helpers all
 * depend on that order.
 */
#include "ui/widgets/rounded_image.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "engine/core/application.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/rect_transform.h"
#include "ui/widgets/gui_utils.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<RoundedImage>("Core.Gui.RoundedImage")
      .BaseType<engine::ui::Image>()
      .Field("usePivotOffset", &RoundedImage::usePivotOffset)
      .Field("preserveAspectMode",
             [](RoundedImage& r, const nlohmann::json& j) {
               r.preserveAspectMode = static_cast<RoundedImage::PreserveAspectMode>(j.get<int>());
             })
      .Field("topLeftRounding",
             [](RoundedImage& r, const nlohmann::json& j) { r.SetTopLeftRounding(j.get<float>()); })
      .Field(
          "topRightRounding",
          [](RoundedImage& r, const nlohmann::json& j) { r.SetTopRightRounding(j.get<float>()); })
      .Field("bottomRightRounding",
             [](RoundedImage& r, const nlohmann::json& j) {
               r.SetBottomRightRounding(j.get<float>());
             })
      .Field("bottomLeftRounding", [](RoundedImage& r, const nlohmann::json& j) {
        r.SetBottomLeftRounding(j.get<float>());
      });
  return true;
}();

// Neighbours sharing the top or bottom edge, and the left or right edge.
constexpr RoundedImage::Corner kHorizontal[] = {
    RoundedImage::Corner::TopRight, RoundedImage::Corner::TopLeft, RoundedImage::Corner::BottomLeft,
    RoundedImage::Corner::BottomRight};
constexpr RoundedImage::Corner kVertical[] = {
    RoundedImage::Corner::BottomLeft, RoundedImage::Corner::BottomRight,
    RoundedImage::Corner::TopRight, RoundedImage::Corner::TopLeft};

int CornerIndex(RoundedImage::Corner corner) {
  const int i = static_cast<int>(corner);
  // Corners can be cast from arbitrary integers, so the range is checked before the value indexes
  // an array.
  if (i < 0 || i > 3) throw std::out_of_range("corner");
  return i;
}

// Round to nearest, a half to the even neighbour.
int RoundEven(float value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

// Largest scale at which the whole texture fits: a 200 by 200 texture in a 100 by 50 rectangle
// gives min(0.5, 0.25) = 0.25, an image of 50 by 50. An empty texture size returns 1 to avoid
// dividing by zero.
float RoundedImage::FitScale() const {
  const engine::Rect r = rectTransform().rect();
  const engine::Vector2 t = mainTextureSize();
  if (t.x <= 0 || t.y <= 0) return 1;
  return std::min(r.width / t.x, r.height / t.y);
}

float RoundedImage::ImageWidth() const {
  switch (preserveAspectMode) {
    case PreserveAspectMode::Stretch:
    case PreserveAspectMode::Clipping:
      return rectTransform().rect().width;
    case PreserveAspectMode::NoClipping:
      return FitScale() * mainTextureSize().x;
  }
  // Reachable because scene loading casts any integer to the mode.
  throw std::out_of_range("preserveAspectMode");
}

float RoundedImage::ImageHeight() const {
  switch (preserveAspectMode) {
    case PreserveAspectMode::Stretch:
    case PreserveAspectMode::Clipping:
      return rectTransform().rect().height;
    case PreserveAspectMode::NoClipping:
      return FitScale() * mainTextureSize().y;
  }
  throw std::out_of_range("preserveAspectMode");
}

// One corner may take the whole shorter side; SetRounding() then pushes its neighbours back.
float RoundedImage::MaxRounding() const { return std::min(ImageWidth(), ImageHeight()); }

void RoundedImage::SetColor(const engine::Color& value) {
  engine::ui::Image::SetColor(value);
  ForceUpdate();
}

void RoundedImage::ForceUpdate() {
  if (engine::Application::isPlaying()) {
    SetVerticesDirty();
    return;
  }
  Owner().SetActive(false);
  Owner().SetActive(true);
}

// Index of a corner's fan vertex. Each earlier corner occupies its arc vertices plus one fan
// vertex, so with 7 arc vertices each the results are 0, 8, 16 and 24. The counts come from
// cornerVerts_, which must be filled before this is called.
int RoundedImage::GetCornerVertexIndex(int cornerIndex) const {
  const auto& n = cornerVerts_;
  switch (cornerIndex) {
    case 0:
      return 0;
    case 1:
      return n[0] + 1;
    case 2:
      return n[0] + n[1] + 2;
    case 3:
      return n[0] + n[1] + n[2] + 3;
    default:
      return 0;
  }
}

// Writes the radii directly instead of through SetRounding(), so a shrunk neighbour does not
// adjust its own neighbours or start another rebuild.
void RoundedImage::DoSecondaryAdjustments(const std::map<Corner, float>& adjustments) {
  for (const auto& [corner, value] : adjustments)
    radii_[CornerIndex(corner)] = std::clamp(value, 0.0f, MaxRounding());
}

void RoundedImage::SetRounding(Corner corner, float value) {
  const int i = CornerIndex(corner);
  value = std::clamp(value, 0.0f, MaxRounding());
  // Compared after clamping, so a request beyond the limit does nothing when the corner is already
  // at the limit.
  if (radii_[i] == value) return;
  std::map<Corner, float> adjustments;
  const int h = CornerIndex(kHorizontal[i]), v = CornerIndex(kVertical[i]);
  // Two radii on one edge may not add up to more than its length. On a 100 by 100 image with a
  // top-right radius of 30, setting the top left to 80 needs 110, so the top right drops to 20.
  // The value is at most the shorter side, so the remainder is not negative.
  if (ImageWidth() < value + radii_[h]) adjustments[kHorizontal[i]] = ImageWidth() - value;
  if (ImageHeight() < value + radii_[v]) adjustments[kVertical[i]] = ImageHeight() - value;
  radii_[i] = value;
  DoSecondaryAdjustments(adjustments);
  ForceUpdate();
}

void RoundedImage::SetUniformRounding(float rounding) {
  // Equal radii meet in pairs on each edge, so half the shorter side is the limit: 25 for a 100 by
  // 50 image.
  rounding = std::clamp(rounding, 0.0f, MaxRounding() * 0.5f);
  // The change test looks at the bottom-left radius alone.
  if (radii_[3] == rounding) return;
  radii_.fill(rounding);
  ForceUpdate();
}

void RoundedImage::OnPopulateMesh(engine::ui::VertexHelper& vh) {
  vh.Clear();
  engine::Rect r = GetPixelAdjustedRect();
  const engine::Vector2 t = mainTextureSize();
  const engine::Vector2 pivot = rectTransform().pivot();
  // Centres a box of the given size in the rectangle, then optionally shifts it by the pivot. A
  // box 50 wide in a rectangle 100 wide with pivot x = 0 moves by 50 * -0.5 = -25 and touches the
  // left edge; a pivot of 0.5 leaves it centred.
  auto fitted = [&](float fw, float fh) {
    float dx = 0, dy = 0;
    if (usePivotOffset) {
      dx = (r.width - fw) * (pivot.x - 0.5f);
      dy = (r.height - fh) * (pivot.y - 0.5f);
    }
    const engine::Vector2 c = r.center();
    return engine::Rect(c.x - fw * 0.5f + dx, c.y - fh * 0.5f + dy, fw, fh);
  };
  if (preserveAspectMode == PreserveAspectMode::NoClipping && t.x > 0 && t.y > 0) {
    // The smaller ratio fits the whole texture inside and shrinks the drawn shape itself.
    const float s = std::min(r.width / t.x, r.height / t.y);
    r = fitted(s * t.x, s * t.y);
  }
  engine::Rect uvRect = r;
  if (preserveAspectMode == PreserveAspectMode::Clipping && t.x > 0 && t.y > 0) {
    // The larger ratio covers the rectangle. The shape keeps its size and only the texture
    // coordinates change: a square texture over 100 by 50 gets a 100 by 100 box, so the middle
    // half of its height shows.
    const float s = std::max(r.width / t.x, r.height / t.y);
    uvRect = fitted(s * t.x, s * t.y);
  } else if (static_cast<int>(preserveAspectMode) < 0 || static_cast<int>(preserveAspectMode) > 2) {
    throw std::out_of_range("preserveAspectMode");
  }

  const float rTL = radii_[0], rTR = radii_[1], rBR = radii_[2], rBL = radii_[3];
  // Arc centres lie one radius inwards from each corner of the rectangle.
  const engine::Vector2 centres[4] = {{r.xMin() + rTL, r.yMax() - rTL},
                                      {r.xMax() - rTR, r.yMax() - rTR},
                                      {r.xMax() - rBR, r.yMin() + rBR},
                                      {r.xMin() + rBL, r.yMin() + rBL}};
  const engine::Vector2 c = r.center();
  // Fan points stop at the middle of the rectangle. With a radius of 80 on a side of 100 the arc
  // centre passes the middle, and an unclamped fan point could cross the opposite one and fold the
  // centre quad over.
  const engine::Vector2 fans[4] = {{std::min(centres[0].x, c.x), std::max(centres[0].y, c.y)},
                                   {std::max(centres[1].x, c.x), std::max(centres[1].y, c.y)},
                                   {std::max(centres[2].x, c.x), std::min(centres[2].y, c.y)},
                                   {std::min(centres[3].x, c.x), std::min(centres[3].y, c.y)}};
  // About one arc vertex per 10 units of radius, so 120 gives 12. The minimum of 7 also keeps the
  // division by count - 1 below from being by zero.
  for (int k = 0; k < 4; ++k) cornerVerts_[k] = std::max(7, RoundEven(radii_[k] * 0.1f));

  const int n = cornerVerts_[0] + cornerVerts_[1] + cornerVerts_[2] + cornerVerts_[3] + 4;
  // A corner with c arc vertices has c - 1 fan triangles and two for the strip to the next corner,
  // c + 1 in all. Over four corners that sums to n triangles; the centre quad adds two. With four
  // minimum arcs n is 32, which gives 96 + 6 indices.
  const int indexCount = 3 * n + (fillCenter ? 6 : 0);
  if (static_cast<int>(vertices_.size()) != n) vertices_.resize(n);
  if (static_cast<int>(indices_.size()) != indexCount) indices_.resize(indexCount);

  const engine::Color colour = color();
  constexpr float kPi = std::numbers::pi_v<float>;
  const float startAngles[4] = {kPi, kPi / 2, 0, -kPi / 2};
  int at = 0;
  for (int k = 0; k < 4; ++k) {
    vertices_[at++] =
        GuiUtils::CreateVertex(fans[k], colour, GuiUtils::NormalizedPosition(uvRect, fans[k]));
    const int count = cornerVerts_[k];
    for (int j = 0; j < count; ++j) {
      // Each arc turns a quarter clockwise and includes both ends: the top-left one runs from
      // pointing left to pointing up. At radius zero its points all fall on the corner, while the
      // counts stay the same.
      const float a = startAngles[k] - j * (kPi / 2) / static_cast<float>(count - 1);
      const engine::Vector2 p = centres[k] + radii_[k] * engine::Vector2(std::cos(a), std::sin(a));
      vertices_[at++] = GuiUtils::CreateVertex(p, colour, GuiUtils::NormalizedPosition(uvRect, p));
    }
  }

  int w = 0;
  // Without the fill, the rectangle between the four fan points stays open and only the corners
  // and edge strips are drawn.
  if (fillCenter) {
    const int tl = GetCornerVertexIndex(0), tr = GetCornerVertexIndex(1),
              br = GetCornerVertexIndex(2), bl = GetCornerVertexIndex(3);
    for (int index : {tl, tr, bl, bl, tr, br}) indices_[w++] = index;
  }
  for (int k = 0; k < 4; ++k) {
    const int v = GetCornerVertexIndex(k);
    const int count = cornerVerts_[k];
    for (int j = 0; j <= count - 2; ++j) {
      indices_[w++] = v;
      indices_[w++] = v + j + 1;
      indices_[w++] = v + j + 2;
    }
    // After v come its count arc vertices and then the next fan vertex, so the next arc starts at
    // v + count + 2. The last corner wraps to fan vertex 0 and arc vertex 1.
    const int next = k == 3 ? 1 : v + count + 2;
    const int nextFan = k == 3 ? 0 : next - 1;
    // Two triangles fill the straight edge between this corner's last arc vertex and the next
    // corner's first, back to both fan points.
    for (int index : {v, v + count, next, v, next, nextFan}) indices_[w++] = index;
  }
  vh.AddUIVertexStream(vertices_, indices_);
}

}  // namespace Core::Gui
