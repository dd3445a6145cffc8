#pragma once

#include <string>
#include <vector>

#include "engine/core/math_types.h"
#include "engine/render/material.h"

namespace engine {

// A line in the world through a fixed number of points, drawn with a material and a width in
// pixels. It can be made a smooth spline through its points, sampled into segments. Headless,
// nothing is drawn: the points and the sampled curve are kept as data for tools and tests.
class Line3D {
 public:
  Line3D(std::string name, int pointCount, MaterialPtr material, float widthPixels);

  const std::string& name() const { return name_; }
  // The points the line goes through; their number is fixed when the line is made.
  std::vector<Vector3>& points() { return points_; }
  const std::vector<Vector3>& points() const { return points_; }
  const MaterialPtr& material() const { return material_; }
  float width() const { return width_; }
  bool active() const { return active_; }
  void SetActive(bool active) { active_ = active; }

  // The line becomes a curve through its points sampled into `segments` straight pieces
  // (segments + 1 drawn points); a looped curve closes back to the first point. Fewer than two
  // points leave the points as they are.
  void MakeSpline(int segments, bool loop);
  // What is drawn: the sampled curve after MakeSpline, else the points themselves.
  const std::vector<Vector3>& DrawnPoints() const { return spline_ ? curve_ : points_; }
  // The line draws itself every frame until switched off.
  void Draw3DAuto() { autoDraw_ = true; }
  bool DrawsEveryFrame() const { return autoDraw_ && active_; }

 private:
  std::string name_;
  std::vector<Vector3> points_;
  MaterialPtr material_;
  float width_;
  bool active_ = true;
  bool autoDraw_ = false;
  bool spline_ = false;
  std::vector<Vector3> curve_;
};

}  // namespace engine
