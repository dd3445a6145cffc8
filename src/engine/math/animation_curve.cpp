/*
 * Stores keys in time order and evaluates the curve between them. Constructors sort their keys,
 * and AddKey and MoveKey keep that order, which the binary searches depend on. Evaluate first
 * folds a time outside the keys back into their range by the wrap modes, then EvaluateInside finds
 * the surrounding pair and blends their values and tangents.
 */
#include "engine/math/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : keys_(keys) { Sort(); }

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { Sort(); }

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd,
                                      float valueEnd) {
  // Equal times would divide by zero below, so one key with the start value remains and valueEnd
  // is dropped.
  if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
  // From (1, 2) to (3, 6) the slope is 4 / 2 = 2.
  float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
  return AnimationCurve(
      {Keyframe(timeStart, valueStart, 0, slope), Keyframe(timeEnd, valueEnd, slope, 0)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd,
                                         float valueEnd) {
  if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
  return AnimationCurve({Keyframe(timeStart, valueStart, 0, 0), Keyframe(timeEnd, valueEnd, 0, 0)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  return Linear(timeStart, value, timeEnd, value);
}

// Stable, so keys sharing a time keep their given order. Unlike AddKey, the constructors let such
// duplicates in.
void AnimationCurve::Sort() {
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::StartTime() const { return keys_.empty() ? 0 : keys_.front().time; }

float AnimationCurve::EndTime() const { return keys_.empty() ? 0 : keys_.back().time; }

int AnimationCurve::AddKey(const Keyframe& key) {
  auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                             [](const Keyframe& k, float t) { return k.time < t; });
  if (at != keys_.end() && at->time == key.time) return -1;
  at = keys_.insert(at, key);
  return static_cast<int>(at - keys_.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
  if (index < 0 || index >= length()) return -1;
  // Erased first, so a key that keeps its time is not refused by AddKey as its own duplicate.
  keys_.erase(keys_.begin() + index);
  int placed = AddKey(key);
  if (placed >= 0) return placed;
  // Another key sits at that time: replace it, as moving onto a key does.
  auto at = std::find_if(keys_.begin(), keys_.end(),
                         [&](const Keyframe& k) { return k.time == key.time; });
  *at = key;
  return static_cast<int>(at - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
  if (index >= 0 && index < length()) keys_.erase(keys_.begin() + index);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  // A NaN or infinite time cannot be wrapped or searched for, so it gives the first key's value.
  if (keys_.size() == 1 || !std::isfinite(time)) return keys_.front().value;
  const float start = keys_.front().time;
  const float end = keys_.back().time;
  const float span = end - start;
  auto wrap = [&](CurveWrapMode mode) {
    // A zero span would make fmod and the division below meaningless, so it is clamped whatever
    // the mode.
    if (mode == CurveWrapMode::Clamp || span <= 0) return std::clamp(time, start, end);
    float offset = std::fmod(time - start, span);
    // fmod keeps the sign of its first argument. With keys from 0 to 1, time -0.25 gives -0.25,
    // which becomes 0.75.
    if (offset < 0) offset += span;
    if (mode == CurveWrapMode::PingPong) {
      // Odd cycles run backwards. Over 0 to 1, time 1.25 is in cycle 1 and mirrors 0.25 to 0.75,
      // while 2.25 is in cycle 2 and stays 0.25.
      float cycles = std::floor((time - start) / span);
      bool odd = std::fmod(std::fabs(cycles), 2.0f) == 1.0f;
      if (odd) offset = span - offset;
    }
    return start + offset;
  };
  if (time < start) time = wrap(preWrapMode);
  if (time > end) time = wrap(postWrapMode);
  return EvaluateInside(time);
}

float AnimationCurve::EvaluateInside(float time) const {
  // Finds the first key strictly after the time, so a time exactly on a key starts the segment to
  // its right.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  if (next == keys_.begin()) return keys_.front().value;
  if (next == keys_.end()) return keys_.back().value;
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  const float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  // The step lasts until b.time itself, where the search has already moved past this segment.
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  const float s = (time - a.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  // Hermite weights for s from 0 to 1. Tangents are slopes per unit of time, so they are scaled by
  // dt to fit s.
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
