/*
 * Holds a line's points and, on request, samples a Catmull-Rom curve through them into a separate
 * list that is drawn in their place. The curve is a snapshot: moving a point later changes nothing
 * drawn until MakeSpline runs again.
 */
#include "engine/render/line_3d.h"

#include <algorithm>
#include <utility>

#include "engine/tween/tween_path.h"

namespace engine {

Line3D::Line3D(std::string name, int pointCount, MaterialPtr material, float widthPixels)
    : name_(std::move(name)),
      points_(static_cast<std::size_t>(std::max(pointCount, 0)), Vector3(0, 0, 0)),
      material_(std::move(material)),
      width_(widthPixels) {}

void Line3D::MakeSpline(int segments, bool loop) {
  // Returning here also keeps a curve sampled earlier.
  if (points_.size() < 2 || segments < 1) return;
  std::vector<Vector3> through = points_;
  // Repeating the first point at the end is what closes the loop.
  if (loop) through.push_back(points_.front());
  // Evenly spaced along the curve's length, so long and short stretches get a fair share.
  const TweenPath<Vector3> path(std::move(through), PathType::CatmullRom);
  curve_.clear();
  curve_.reserve(static_cast<std::size_t>(segments) + 1);
  // Both ends are included, so 20 segments give 21 points at 0, 0.05 and so on up to 1.
  for (int i = 0; i <= segments; ++i)
    curve_.push_back(path.Evaluate(static_cast<float>(i) / static_cast<float>(segments)));
  spline_ = true;
}

}  // namespace engine
