/*
 * Draws a quad from one side of a source rectangle to the stem's own origin, worked out in the
 * stem's local space, where that origin is (0, 0). LateUpdate marks the mesh when the source or
 * canvas changes; OnPopulateMesh then takes the world or the screen path. Both paths return two
 * base points followed by two tip points, and ConstructVBO pairs these with colours in the same
 * order. An automatic side is chosen by the angle under which it is seen from the origin.
 */
#include "ui/widgets/tooltip_stem.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/rect_transform_utility.h"
#include "ui/widgets/gui_utils.h"

namespace Core::Gui {
namespace {

const bool kRegistered = [] {
  // A graphic like any other in a scene file: colour and raycast target set there too.
  engine::TypeRegistry::Register<TooltipStem>("Core.Gui.TooltipStem")
      .BaseType<engine::ui::Graphic>()
      .Field("sourceWidth", &TooltipStem::sourceWidth)
      .Field("sourceCenterOffset", &TooltipStem::sourceCenterOffset)
      .Field("sourceSideSelection", [](TooltipStem& s, const nlohmann::json& j) {
        s.sourceSideSelection = static_cast<TooltipStem::RectSide>(j.get<int>());
      });
  return true;
}();

// Gives the angle in radians, 0 to pi, between two points as seen from the stem's origin. A point
// on the origin has no direction and counts as 0. The clamp is needed because rounding can push
// the cosine just past 1, where acos gives NaN.
float AngleBetween(const engine::Vector2& a, const engine::Vector2& b) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-12f || lb < 1e-12f) return 0;
  return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f));
}

engine::Vector2 XY(const engine::Vector3& v) { return {v.x, v.y}; }

// Corners by the quadrant of d: the nearest source corner, its two neighbours, and the stem's own
// corner facing it with the own corners that pair with the neighbours. Corner order: TL, TR, BL,
// BR.
struct Quadrant {
  int n, a1, a2, q, o1, o2;
};
constexpr int TL = 0, TR = 1, BL = 2, BR = 3;
// The direction d runs from the source to the stem. For d = (0.8, 0.6) the nearest corner is TR,
// with TL completing the top side and BR the right side, while the stem's BL corner faces the
// source. A zero component counts as left or down, so d = (0, 0) gives the BL row.
Quadrant QuadrantOf(const engine::Vector2& d) {
  const bool right = d.x > 0, up = d.y > 0;
  if (up && right) return {TR, TL, BR, BL, BR, TL};
  if (right) return {BR, TR, BL, TL, BL, TR};
  if (up) return {TL, BL, TR, BR, TR, BL};
  return {BL, BR, TL, TR, TL, BR};
}

}  // namespace

// These run round the quad, TL, TR, BR, BL, unlike the corner indices above. The two base vertices
// get v = 1 and the two tip vertices v = 0.
const std::array<engine::Vector2, 4> TooltipStem::UVs{engine::Vector2(0, 1), engine::Vector2(1, 1),
                                                      engine::Vector2(1, 0), engine::Vector2(0, 0)};

engine::Color TooltipStem::BaseColor() const {
  switch (baseColorSource) {
    case BaseColorSource::StemSource:
      // A source that is unset or has no graphic falls back to the stem's own colour.
      if (stemSource_) {
        if (auto* graphic = stemSource_->Owner().GetComponent<engine::ui::Graphic>())
          return graphic->color();
      }
      return color();
    case BaseColorSource::Self:
      return color();
    case BaseColorSource::Point:
      return PointColor();
  }
  throw std::out_of_range("baseColorSource");
}

engine::Color TooltipStem::PointColor() const {
  switch (pointColorSource) {
    case PointColorSource::Parent:
      for (engine::SceneObject* o = Owner().Parent(); o; o = o->Parent()) {
        // The nearest active ancestor with a graphic decides; inactive ones are passed over and
        // the search goes on upwards.
        if (!o->activeInHierarchy()) continue;
        if (auto* graphic = o->GetComponent<engine::ui::Graphic>()) return graphic->color();
      }
      return pointColor;
    case PointColorSource::Child:
      for (auto* graphic : Owner().GetComponentsInChildren<engine::ui::Graphic>()) {
        // The search also returns the stem itself, which must be skipped or it would supply its
        // own colour.
        if (graphic != this) return graphic->color();
      }
      return pointColor;
    case PointColorSource::Base:
      // With each colour set to follow the other, the two methods would call each other without
      // end. Returning pointColor here breaks that circle.
      return baseColorSource == BaseColorSource::Point ? pointColor : BaseColor();
    case PointColorSource::Self:
    default:
      return pointColor;
  }
}

engine::ui::Canvas* TooltipStem::RootCanvas() const {
  // The lookup runs only while the reference is empty, so later frames reuse the canvas found
  // first. One on the stem's own object goes before any ancestor's.
  if (!rootCanvas_) {
    rootCanvas_ = Owner().GetComponent<engine::ui::Canvas>();
    if (!rootCanvas_) rootCanvas_ = Owner().GetComponentInParent<engine::ui::Canvas>(true);
  }
  return rootCanvas_.Get();
}

std::array<engine::ui::UIVertex, 4> TooltipStem::ConstructVBO(
    const std::vector<engine::Vector3>& vertices, const std::vector<engine::Color>& colors) {
  std::array<engine::ui::UIVertex, 4> quad;
  for (std::size_t i = 0; i < 4; ++i) {
    // A missing position or colour becomes a transparent vertex at the origin. An empty position
    // list, as WorldSpacePositions can return, thus gives four coinciding points and a quad
    // without area.
    if (i >= vertices.size() || i >= colors.size()) {
      quad[i] = engine::ui::UIVertex{};
      quad[i].position = {0, 0, 0};
      quad[i].color = {0, 0, 0, 0};
      continue;
    }
    // The helper is given a dummy position and the real one is written afterwards, which keeps its
    // z.
    quad[i] = GuiUtils::CreateVertex({0, 0}, colors[i], UVs[i]);
    quad[i].position = vertices[i];
  }
  return quad;
}

void TooltipStem::LateUpdate() {
  if (!stemSource_) return;
  engine::ui::Canvas* canvas = RootCanvas();
  // Source position, source size and canvas position are the values watched here, compared
  // exactly. A change to settings such as sourceWidth does not mark the mesh through this method.
  const std::array<engine::Vector3, 3> now{
      stemSource_->Owner().GetTransform().position(),
      engine::Vector3(stemSource_->rect().size(), 0),
      canvas ? canvas->Owner().GetTransform().position() : engine::Vector3(0)};
  if (now != lastSeen_) {
    lastSeen_ = now;
    SetVerticesDirty();
  }
}

engine::Vector3 TooltipStem::ToLocal(const engine::Vector2& screen,
                                     const engine::ui::CanvasCamera* camera) const {
  engine::Vector2 local{0, 0};
  engine::ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), screen,
                                                                       camera, local);
  return {local.x, local.y, 0};
}

std::vector<engine::Vector3> TooltipStem::ScreenSpacePositions() const {
  engine::ui::Canvas* canvas = RootCanvas();
  // The camera is passed on only for a camera-space canvas and is null otherwise. ScreenRect and
  // ToLocal must get the same one, or the way to the screen and back would not match.
  const engine::ui::CanvasCamera* camera =
      canvas && canvas->renderMode == engine::ui::RenderMode::ScreenSpaceCamera
          ? canvas->eventCamera()
          : nullptr;
  const engine::Rect screen = engine::ui::RectTransformUtility::ScreenRect(*stemSource_, camera);
  const engine::Vector3 c = ToLocal(screen.center(), camera);
  const std::array<engine::Vector3, 4> corners{ToLocal({screen.xMin(), screen.yMax()}, camera),
                                               ToLocal({screen.xMax(), screen.yMax()}, camera),
                                               ToLocal({screen.xMin(), screen.yMin()}, camera),
                                               ToLocal({screen.xMax(), screen.yMin()}, camera)};
  const engine::Vector3 origin{0, 0, 0};
  // A fixed side returns at once with its full length and a pointed tip; sourceWidth,
  // sourceCenterOffset and pointMode act only on the automatic sides further down.
  switch (sourceSideSelection) {
    case RectSide::Top:
      return {corners[TL], corners[TR], origin, origin};
    case RectSide::Bottom:
      return {corners[BL], corners[BR], origin, origin};
    case RectSide::Left:
      return {corners[TL], corners[BL], origin, origin};
    case RectSide::Right:
      return {corners[TR], corners[BR], origin, origin};
    case RectSide::AutoNearest:
    case RectSide::AutoNearestSecond:
      break;
    default:
      // The scene field casts its integer without a range check, so a number outside the enum ends
      // here.
      throw std::out_of_range("sourceSideSelection");
  }
  // The centre c is seen from the stem, so its negation points from the source to the stem. The
  // length test avoids normalizing a zero vector when the two coincide.
  const engine::Vector2 d = glm::length(XY(c)) > 0 ? -glm::normalize(XY(c)) : engine::Vector2(0);
  const Quadrant quadrant = QuadrantOf(d);
  const engine::Rect own = rectTransform().rect();
  const std::array<engine::Vector3, 4> ownCorners{
      engine::Vector3(own.xMin(), own.yMax(), 0), engine::Vector3(own.xMax(), own.yMax(), 0),
      engine::Vector3(own.xMin(), own.yMin(), 0), engine::Vector3(own.xMax(), own.yMin(), 0)};
  const engine::Vector3 n = corners[quadrant.n];
  // For a 200 x 100 source centred at (-300, -200), TR is (-200, -150), TL (-400, -150) and BR
  // (-200, -250). The top side is seen under about 16.3 degrees and the right side under about
  // 14.5, so AutoNearest takes the top.
  const float alpha1 = AngleBetween(XY(n), XY(corners[quadrant.a1]));
  const float alpha2 = AngleBetween(XY(n), XY(corners[quadrant.a2]));
  // The two modes use opposite comparisons, so they pick different sides even when the angles are
  // equal.
  const bool first =
      sourceSideSelection == RectSide::AutoNearest ? alpha1 > alpha2 : alpha1 <= alpha2;
  const engine::Vector3 a = corners[first ? quadrant.a1 : quadrant.a2];
  const engine::Vector3 o = ownCorners[first ? quadrant.o1 : quadrant.o2];
  const engine::Vector3 q = ownCorners[quadrant.q];
  // Orders the ends so that, on an upright side, e0 is the left or lower one. A positive
  // sourceCenterOffset therefore shifts the base right or up whichever corner is nearest.
  const bool f = n.x < a.x || n.y < a.y;
  const engine::Vector3 e0 = f ? n : a, e1 = f ? a : n;
  const engine::Vector3 z = (e1 - e0) * 0.5f * sourceCenterOffset;
  const engine::Vector3 m = (e0 + e1) * 0.5f + z;
  const float t = std::clamp(sourceWidth, 0.0f, 1.0f);
  // Each base point lies the share t of the way from the shifted middle to its end. For a side
  // from x -400 to -200 with offset 0.5 and width 0.5, the middle is -250 and the points are -225
  // and -325: 100 wide, and still within the side.
  const engine::Vector3 p0 = m + (e1 - m) * t, p1 = m + (e0 - m) * t;
  // The points must run round the quad or its edges would cross. The end at the nearest corner
  // joins own corner o, the other end joins q: with TR nearest and the top side chosen, TR goes to
  // BR and TL to BL.
  if (pointMode == PointMode::Edges) return {p0, p1, f ? o : q, f ? q : o};
  return {p0, p1, origin, origin};
}

std::vector<engine::Vector3> TooltipStem::WorldSpacePositions() const {
  const engine::Transform& self = Owner().GetTransform();
  const engine::Rect r = stemSource_->rect();
  const engine::Transform& source = stemSource_->Owner().GetTransform();
  // Going through world space lets the rotation and scale of both objects count, and the corner
  // keeps its depth in the stem's space.
  auto corner = [&](float x, float y) {
    return self.InverseTransformPoint(source.TransformPoint({x, y, 0}));
  };
  const std::array<engine::Vector3, 4> corners{
      corner(r.xMin(), r.yMax()), corner(r.xMax(), r.yMax()), corner(r.xMin(), r.yMin()),
      corner(r.xMax(), r.yMin())};
  const engine::Vector3 origin{0, 0, 0};
  // Sides run clockwise round the source here, so Bottom and Left list their corners in the
  // opposite order to the screen path. The side is used at full length with a pointed tip.
  switch (sourceSideSelection) {
    case RectSide::Top:
      return {corners[TL], corners[TR], origin, origin};
    case RectSide::Bottom:
      return {corners[BR], corners[BL], origin, origin};
    case RectSide::Left:
      return {corners[BL], corners[TL], origin, origin};
    case RectSide::Right:
      return {corners[TR], corners[BR], origin, origin};
    case RectSide::AutoNearest: {
      const engine::Vector3 centre = self.InverseTransformPoint(source.position());
      const engine::Vector2 d =
          glm::length(XY(centre)) > 0 ? -glm::normalize(XY(centre)) : engine::Vector2(0);
      const Quadrant quadrant = QuadrantOf(d);
      const engine::Vector3 n = corners[quadrant.n];
      // Only x and y enter the choice of side; depth is ignored, though the returned corners keep
      // it.
      const float alpha1 = AngleBetween(XY(n), XY(corners[quadrant.a1]));
      const float alpha2 = AngleBetween(XY(n), XY(corners[quadrant.a2]));
      return {n, corners[alpha1 > alpha2 ? quadrant.a1 : quadrant.a2], origin, origin};
    }
    default:
      // No stem is drawn for the second-nearest side on world canvases.
      return {};
  }
}

void TooltipStem::OnPopulateMesh(engine::ui::VertexHelper& vh) {
  // Clearing comes first so that a missing or inactive source leaves an empty mesh and not the
  // previous stem.
  vh.Clear();
  if (!stemSource_ || !stemSource_->Owner().activeInHierarchy()) return;
  engine::ui::Canvas* canvas = RootCanvas();
  const bool world = canvas && canvas->renderMode == engine::ui::RenderMode::WorldSpace;
  const std::vector<engine::Vector3> positions =
      world ? WorldSpacePositions() : ScreenSpacePositions();
  const engine::Color base = BaseColor(), point = PointColor();
  // The colour order follows the positions, base points first, so the quad blends from base to tip
  // colour.
  vh.AddUIVertexQuad(ConstructVBO(positions, {base, base, point, point}));
}

}  // namespace Core::Gui
