#pragma once

#include <vector>

#include "engine/core/math_types.h"

namespace engine {

enum class PathType { Linear, CatmullRom };

// A path through points, evaluated at constant speed: Evaluate(0.5) is the
// point halfway along the path's length. Catmull-Rom paths pass through every
// point; their length is measured on `samplesPerSegment` chords a segment.
template <typename V>
class TweenPath {
 public:
  TweenPath() = default;
  TweenPath(std::vector<V> points, PathType type, int samplesPerSegment = 16);

  // Point at fraction `t` of the length; `t` is clamped to 0..1.
  V Evaluate(float t) const;
  // Point at parameter `t` of one segment (no constant-speed mapping).
  V SegmentPoint(int segment, float t) const;
  float Length() const { return length_; }
  const std::vector<V>& points() const { return points_; }
  PathType type() const { return type_; }

 private:
  std::vector<V> points_;
  PathType type_ = PathType::Linear;
  int samples_ = 1;
  // Cumulative length at each sample: segment s, sample k at index s * samples + k.
  std::vector<float> lengths_;
  float length_ = 0;
};

extern template class TweenPath<Vector2>;
extern template class TweenPath<Vector3>;

}  // namespace engine
