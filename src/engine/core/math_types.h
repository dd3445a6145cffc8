/*
 * Gives glm's vector and quaternion types the engine's names and adds small value types for
 * colours and rectangles, with inline helpers. The defaulted equality operators compare members
 * exactly, so computed vectors are better compared with ApproximatelyEqual.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;

// Colour as four floats in 0..1 (values outside are kept; HDR colours exist).
struct Color {
  // A default colour is opaque black; Clear differs from it in its alpha of 0.
  float r = 0, g = 0, b = 0, a = 1;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.0f)
      : r(red), g(green), b(blue), a(alpha) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
  static constexpr Color Yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
  static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }

  // Holds t within 0..1, so t = 1.5 gives the same result as t = 1.
  static Color Lerp(const Color& a, const Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return LerpUnclamped(a, b, t);
  }
  // Extrapolates when t lies outside 0..1: from 0 to 1 with t = 1.5 a channel becomes 1.5, and it
  // is not cut back.
  static Color LerpUnclamped(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
  }

  friend bool operator==(const Color&, const Color&) = default;
};

// 32-bit colour, one byte a channel.
struct Color32 {
  unsigned char r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Color32&, const Color32&) = default;
};

// Axis-aligned rectangle: position of the minimum corner and size.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float px, float py, float w, float h) : x(px), y(py), width(w), height(h) {}

  // Corners given in reverse make a negative size, which xMin and its siblings still sort out.
  static constexpr Rect MinMax(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  // Width and height may be negative: x = 10 with width -4 spans 6 to 10. position() and size()
  // return the stored values, while min() and max() return the sorted corners.
  constexpr float xMin() const { return std::min(x, x + width); }
  constexpr float xMax() const { return std::max(x, x + width); }
  constexpr float yMin() const { return std::min(y, y + height); }
  constexpr float yMax() const { return std::max(y, y + height); }
  Vector2 position() const { return {x, y}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width / 2, y + height / 2}; }
  Vector2 min() const { return {xMin(), yMin()}; }
  Vector2 max() const { return {xMax(), yMax()}; }

  // The lower edges belong to the rectangle and the upper ones do not: x = 0 with width 10 holds 0
  // but not 10. Rectangles side by side therefore never share a point, and an empty one holds
  // none.
  bool Contains(const Vector2& p) const {
    return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
  }
  // Strict comparisons mean that rectangles which merely touch along an edge do not overlap.
  bool Overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }

  friend bool operator==(const Rect&, const Rect&) = default;
};

// Vectors compare approximately equal when their squared distance is below 1e-10.
inline bool ApproximatelyEqual(const Vector2& a, const Vector2& b) {
  Vector2 d = a - b;
  // The dot product is the squared length, so the limit is a distance of 1e-5, found without a
  // square root.
  return glm::dot(d, d) < 1e-10f;
}
inline bool ApproximatelyEqual(const Vector3& a, const Vector3& b) {
  Vector3 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}

// Distance on the ground plane (x and z), ignoring height: walking and standing near things.
inline float GroundDistance(const Vector3& a, const Vector3& b) {
  // From (0, 5, 0) to (3, 0, 4) the distance is 5, whatever the heights.
  return glm::length(Vector2(a.x - b.x, a.z - b.z));
}

}  // namespace engine
