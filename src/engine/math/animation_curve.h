#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace engine {

// One key of an animation curve. Tangents are slopes (value per second); an
// infinite tangent makes the segment hold its left value (a step).
struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;

  constexpr Keyframe() = default;
  constexpr Keyframe(float t, float v) : time(t), value(v) {}
  constexpr Keyframe(float t, float v, float in, float out)
      : time(t), value(v), inTangent(in), outTangent(out) {}

  friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

// How a curve continues outside its first and last key.
enum class CurveWrapMode { Clamp, Loop, PingPong };

// A key-framed curve evaluated piecewise as cubic Hermite segments between
// keys kept sorted by time.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line between two keys (tangents set to its slope).
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // An S-curve between two keys (flat tangents).
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);

  // The value at `time`. No keys: 0; one key: its value. Outside the keys the
  // wrap modes decide (clamp by default).
  float Evaluate(float time) const;

  // Inserts a key in time order; a key at a time already present is refused
  // and -1 returned, otherwise the new key's index.
  int AddKey(const Keyframe& key);
  int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
  // Replaces the key at `index` (re-sorting); returns its new index, -1 when out of range.
  int MoveKey(int index, const Keyframe& key);
  void RemoveKey(int index);

  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  const Keyframe& operator[](int index) const { return keys_[static_cast<std::size_t>(index)]; }

  // Time of the first and last key (0 when empty).
  float StartTime() const;
  float EndTime() const;

  CurveWrapMode preWrapMode = CurveWrapMode::Clamp;
  CurveWrapMode postWrapMode = CurveWrapMode::Clamp;

 private:
  void Sort();
  float EvaluateInside(float time) const;

  std::vector<Keyframe> keys_;
};

}  // namespace engine
