/*
 * Gives each tweened type the same five operations, so Tweener can do its arithmetic without
 * knowing the type. Diff and Add are a pair: adding Diff(a, b) to a gives b back, up to rounding,
 * and incremental loops and blending rely on that. Scale works on a change, not on a value. The
 * general template has no body, so a type without a specialisation does not compile.
 */
#pragma once

#include <cmath>
#include <glm/ext/quaternion_exponential.hpp>

#include "engine/core/math_types.h"

namespace engine {

// How a tweener computes with its value type: interpolation, the change
// between two values (for relative and incremental tweens), and snapping to
// whole numbers.
template <typename T>
struct TweenValueTraits;

template <>
struct TweenValueTraits<float> {
  // The fraction is not clamped: Lerp(0, 10, 1.1) gives 11, so an ease may overshoot the end.
  static float Lerp(float a, float b, float t) { return a + (b - a) * t; }
  static float Add(float a, float change) { return a + change; }
  static float Diff(float a, float b) { return b - a; }
  static float Scale(float change, float k) { return change * k; }
  static float Snap(float v) { return std::round(v); }
};

// Integer steps are whole numbers: the interpolated value is rounded.
template <>
struct TweenValueTraits<int> {
  // Working in double keeps b - a from overflowing int. From 0 to 5 at 0.5 the sum is 2.5, which
  // rounds away from zero to 3.
  static int Lerp(int a, int b, float t) {
    return static_cast<int>(std::lround(static_cast<double>(a) + (static_cast<double>(b) - a) * t));
  }
  static int Add(int a, int change) { return a + change; }
  static int Diff(int a, int b) { return b - a; }
  static int Scale(int change, float k) { return static_cast<int>(std::lround(change * k)); }
  static int Snap(int v) { return v; }
};

template <glm::length_t N>
struct TweenValueTraits<glm::vec<N, float, glm::defaultp>> {
  using V = glm::vec<N, float, glm::defaultp>;
  static V Lerp(const V& a, const V& b, float t) { return a + (b - a) * t; }
  static V Add(const V& a, const V& change) { return a + change; }
  static V Diff(const V& a, const V& b) { return b - a; }
  static V Scale(const V& change, float k) { return change * k; }
  static V Snap(const V& v) { return glm::round(v); }
};

// Rotations interpolate spherically the short way; a relative end and the
// incremental step are rotations applied in the start's local frame.
template <>
struct TweenValueTraits<Quaternion> {
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::slerp(a, b, t);
  }
  static Quaternion Add(const Quaternion& a, const Quaternion& change) {
    // Normalising stops rounding errors from building up when a blended rotation is written and
    // read back step after step.
    return glm::normalize(a * change);
  }
  // The order must match Add, which puts the change on the right: a * (inverse(a) * b) is b.
  static Quaternion Diff(const Quaternion& a, const Quaternion& b) { return glm::inverse(a) * b; }
  static Quaternion Scale(const Quaternion& change, float k) {
    // The power multiplies the angle about the same axis: a 30 degree change with k = 3 becomes 90
    // degrees.
    return glm::normalize(glm::pow(glm::normalize(change), k));
  }
  static Quaternion Snap(const Quaternion& v) { return v; }
};

template <>
struct TweenValueTraits<Color> {
  static Color Lerp(const Color& a, const Color& b, float t) {
    return Color::LerpUnclamped(a, b, t);
  }
  static Color Add(const Color& a, const Color& c) {
    return {a.r + c.r, a.g + c.g, a.b + c.b, a.a + c.a};
  }
  // Alpha counts like the other channels, and a change may be negative: from 1 to 0.25 it is
  // -0.75.
  static Color Diff(const Color& a, const Color& b) {
    return {b.r - a.r, b.g - a.g, b.b - a.b, b.a - a.a};
  }
  static Color Scale(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }
  static Color Snap(const Color& v) {
    return {std::round(v.r), std::round(v.g), std::round(v.b), std::round(v.a)};
  }
};

template <>
struct TweenValueTraits<Rect> {
  static Rect Lerp(const Rect& a, const Rect& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.width + (b.width - a.width) * t,
            a.height + (b.height - a.height) * t};
  }
  static Rect Add(const Rect& a, const Rect& c) {
    return {a.x + c.x, a.y + c.y, a.width + c.width, a.height + c.height};
  }
  static Rect Diff(const Rect& a, const Rect& b) {
    return {b.x - a.x, b.y - a.y, b.width - a.width, b.height - a.height};
  }
  static Rect Scale(const Rect& c, float k) {
    return {c.x * k, c.y * k, c.width * k, c.height * k};
  }
  static Rect Snap(const Rect& v) {
    return {std::round(v.x), std::round(v.y), std::round(v.width), std::round(v.height)};
  }
};

}  // namespace engine
