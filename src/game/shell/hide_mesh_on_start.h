#pragma once

#include "engine/core/component.h"

// Hides its object's mesh when the scene starts; with `alignWithNavmesh` it also sets the object
// down on the nearest point of the navigation mesh within a unit, when there is one.
class HideMeshOnStart : public engine::Component {
 public:
  static constexpr float kAlignRadius = 1.0f;
  bool alignWithNavmesh = false;
  void Start() override;
};
