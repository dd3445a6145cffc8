/*
 * Builds a table of cumulative chord lengths along a path and uses it to turn a fraction of the
 * length into a point. The constructor fills the table by sampling SegmentPoint; Evaluate searches
 * it and calls SegmentPoint again with the segment and local parameter it found.
 */
#include "engine/tween/tween_path.h"

#include <algorithm>

namespace engine {

template <typename V>
TweenPath<V>::TweenPath(std::vector<V> points, PathType type, int samplesPerSegment)
    : points_(std::move(points)), type_(type) {
  // A straight segment is measured exactly by one chord. The minimum of 1 keeps the divisions by
  // samples_ valid.
  samples_ = type_ == PathType::Linear ? 1 : std::max(1, samplesPerSegment);
  const int segments = static_cast<int>(points_.size()) - 1;
  // With fewer than two points the table stays empty, and Evaluate returns before using it.
  if (segments < 1) return;
  lengths_.reserve(static_cast<size_t>(segments * samples_ + 1));
  lengths_.push_back(0);
  V previous = points_.front();
  for (int s = 0; s < segments; ++s) {
    for (int k = 1; k <= samples_; ++k) {
      V p = SegmentPoint(s, static_cast<float>(k) / static_cast<float>(samples_));
      length_ += glm::length(p - previous);
      lengths_.push_back(length_);
      previous = p;
    }
  }
}

template <typename V>
V TweenPath<V>::SegmentPoint(int segment, float t) const {
  const int last = static_cast<int>(points_.size()) - 1;
  // Needs at least one point; a single point serves as both ends.
  segment = std::clamp(segment, 0, std::max(0, last - 1));
  const V& p1 = points_[static_cast<size_t>(segment)];
  const V& p2 = points_[static_cast<size_t>(std::min(segment + 1, last))];
  if (type_ == PathType::Linear) return p1 + (p2 - p1) * t;
  // The ends repeat their point as the outer control point.
  const V& p0 = points_[static_cast<size_t>(std::max(segment - 1, 0))];
  const V& p3 = points_[static_cast<size_t>(std::min(segment + 2, last))];
  const float t2 = t * t;
  const float t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

template <typename V>
V TweenPath<V>::Evaluate(float t) const {
  if (points_.empty()) return V(0);
  if (points_.size() == 1) return points_.front();
  t = std::clamp(t, 0.0f, 1.0f);
  if (length_ <= 0) return t < 1 ? points_.front() : points_.back();
  const float wanted = t * length_;
  auto it = std::lower_bound(lengths_.begin(), lengths_.end(), wanted);
  // A wanted length of 0 finds entry 0, which has no predecessor, so the index starts at 1.
  size_t index = static_cast<size_t>(std::max<std::ptrdiff_t>(it - lengths_.begin(), 1));
  index = std::min(index, lengths_.size() - 1);
  const float l0 = lengths_[index - 1];
  const float l1 = lengths_[index];
  const float within = l1 > l0 ? (wanted - l0) / (l1 - l0) : 0;
  // For lengths 0, 1, 4 and t = 0.75, wanted is 3 and index 2, so segment 1 is read at 2/3.
  const int sample = static_cast<int>(index) - 1;
  const int segment = sample / samples_;
  const float local =
      (static_cast<float>(sample % samples_) + within) / static_cast<float>(samples_);
  return SegmentPoint(segment, local);
}

template class TweenPath<Vector2>;
template class TweenPath<Vector3>;

}  // namespace engine
