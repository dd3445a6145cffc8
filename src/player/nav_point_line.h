#pragma once

#include <memory>

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/render/line_3d.h"
#include "engine/render/material.h"
#include "player/nav_point_icon.h"

namespace engine {
class NavMeshAgent;
}

namespace Core {

// A walk marker that draws the walking path: a smooth line from the agent through the corners of
// its path to the destination, redrawn whenever the agent has moved on along it.
class NavPointLine : public NavPointIcon {
 public:
  // The drawn curve is sampled into this many pieces.
  static constexpr int kSplineSegments = 500;
  static constexpr float kLineWidth = 5;  // pixels

  // Scene settings.
  engine::MaterialPtr lineMaterial;
  int segmentsToTrace = 10;  // points taken from the path

  void SetMarker(const engine::NavMeshAgent& agent) override;
  using NavPointIcon::SetMarker;
  void Hide() override;

  // The drawn line; null before the scene starts.
  const engine::Line3D* GuideLine() const { return guideLine_.get(); }
  engine::NavMeshAgent* TargetAgent() const { return targetAgent_.Get(); }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Redraw();

  std::unique_ptr<engine::Line3D> guideLine_;
  engine::Ref<engine::NavMeshAgent> targetAgent_;
  engine::Vector3 firstPosInTrace_{0, 0, 0};
};

}  // namespace Core
