/*
 * Draws an agent's path as a smoothed line. SetMarker() stores the agent and draws; Update()
 * redraws when the path's first corner differs from the one last drawn; Hide() switches the line
 * off and drops the agent, which ends the redraws. Start() has to run before a line can appear,
 * since it creates the line from the scene settings.
 */
#include "player/nav_point_line.h"

#include <algorithm>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/nav/nav_mesh_agent.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<NavPointLine>("Core.NavPointLine")
      .BaseType<NavPointIcon>()
      .Field("lineMaterial",
             [](NavPointLine& line, const nlohmann::json& j) {
               line.lineMaterial = engine::Materials::FromJson(
                   j, line.Owner().Name() + ".NavPointLine.lineMaterial");
             })
      .Field("segmentsToTrace", &NavPointLine::segmentsToTrace);
  return true;
}();

}  // namespace

void NavPointLine::Start() {
  NavPointIcon::Start();
  // segmentsToTrace is read here only, so a later change does not resize the line.
  guideLine_ =
      std::make_unique<engine::Line3D>("NavPointLine", segmentsToTrace, lineMaterial, kLineWidth);
  guideLine_->SetActive(false);
}

void NavPointLine::SetMarker(const engine::NavMeshAgent& agent) {
  targetAgent_ = const_cast<engine::NavMeshAgent*>(&agent);
  Redraw();
}

void NavPointLine::Hide() {
  if (guideLine_) guideLine_->SetActive(false);
  targetAgent_ = nullptr;
}

void NavPointLine::Update() {
  const engine::NavMeshAgent* agent = targetAgent_.Get();
  if (!agent) return;
  const std::vector<engine::Vector3> corners = agent->pathCorners();
  // An empty path keeps the last drawing.
  if (!corners.empty() && corners.front() != firstPosInTrace_) Redraw();
}

void NavPointLine::Redraw() {
  const engine::NavMeshAgent* agent = targetAgent_.Get();
  if (!agent || !guideLine_) return;
  guideLine_->SetActive(true);
  // The agent's position, then the path's corners after its start (the first corner is where
  // the agent stands), then the destination repeated: a line that runs out of corners ends at the
  // destination instead of leaping to the world origin.
  const std::vector<engine::Vector3> corners = agent->pathCorners();
  std::vector<engine::Vector3>& trace = guideLine_->points();
  const engine::Vector3 start = agent->Owner().GetTransform().position();
  const engine::Vector3 end = corners.empty() ? start : corners.back();
  // With 10 points and 3 corners, entry 0 is the agent's position, 1 and 2 are corners, and 3 to 9
  // repeat the destination. With 12 corners the trace stops at corner 9.
  for (std::size_t i = 0; i < trace.size(); ++i) {
    if (i == 0)
      trace[i] = start;
    else
      trace[i] = i < corners.size() ? corners[i] : end;
  }
  guideLine_->MakeSpline(kSplineSegments, false);
  guideLine_->Draw3DAuto();
  firstPosInTrace_ = corners.empty() ? start : corners.front();
}

}  // namespace Core
