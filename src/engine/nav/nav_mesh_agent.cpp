/*
 * Moves the enabled agents over the navigation mesh from an update-phase hook, installed when the
 * first one is enabled. Each agent holds a Detour path corridor: its position on the mesh and the
 * polygons ahead. A step re-places the agent if the mesh revision changed, takes in outside
 * movement of the object, plans a request that is due and then steers. Steering moves the corridor
 * and the object is written from it, so an agent must be placed before it can plan or move.
 * Polygon references hold only for the revision they were found on.
 */
#include "engine/nav/nav_mesh_agent.h"

#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/smoothing.h"
#include "engine/nav/nav_mesh.h"

namespace engine {
namespace {

// Sizes both the corridor and findPath's buffer; the two must agree, as Plan hands one to the
// other.
constexpr int kMaxPath = 256;
constexpr int kMaxCorners = 16;
// How far from the mesh a destination or the agent may be and still count.
constexpr float kSearchHorizontal = 2.0f;
// Detour takes these as half extents, so the box searched is 4 wide and 8 high.
constexpr float kSearchVertical = 4.0f;

std::vector<NavMeshAgent*>& Agents() {
  static std::vector<NavMeshAgent*> agents;
  return agents;
}

void StepAgents() {
  const float dt = Time::deltaTime();
  // Walks a copy, since the list may change during a step. The pointer is looked up in the live
  // list before use, so an agent gone meanwhile is not dereferenced.
  for (NavMeshAgent* a : std::vector<NavMeshAgent*>(Agents()))
    if (std::find(Agents().begin(), Agents().end(), a) != Agents().end()) a->Step(dt);
}

void InstallHook() {
  static const bool installed = [] {
    Engine::AddHook(FramePhase::Update, StepAgents);
    return true;
  }();
  (void)installed;
}

Vector3 V(const float* p) { return {p[0], p[1], p[2]}; }

}  // namespace

NavMeshAgent::NavMeshAgent() : corridor_(std::make_unique<dtPathCorridor>()) {
  corridor_->init(kMaxPath);
}

// Copies the tuning values but no path, placement or velocity. The corridor has a single owner, so
// the copy gets an empty one and is placed when enabled.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Component(other),
      speed(other.speed),
      acceleration(other.acceleration),
      angularSpeed(other.angularSpeed),
      stoppingDistance(other.stoppingDistance),
      autoBraking(other.autoBraking),
      baseOffset(other.baseOffset),
      updatePosition(other.updatePosition),
      updateRotation(other.updateRotation),
      corridor_(std::make_unique<dtPathCorridor>()) {
  corridor_->init(kMaxPath);
}

NavMeshAgent::~NavMeshAgent() { std::erase(Agents(), this); }

void NavMeshAgent::OnEnable() {
  InstallHook();
  // A second entry would step the agent twice a frame.
  if (std::find(Agents().begin(), Agents().end(), this) == Agents().end()) Agents().push_back(this);
  placed_ = false;
  Place();
}

void NavMeshAgent::OnDisable() {
  std::erase(Agents(), this);
  // A disabled agent lets go of the mesh; enabling it again places it anew.
  ResetPath();
  // Cleared after ResetPath, which shrinks the corridor only while the agent counts as placed.
  placed_ = false;
  velocity_ = desired_ = Vector3(0);
  velocityTaken_ = false;
}

Vector3 NavMeshAgent::MeshPosition() const {
  return GetTransform().position() - Vector3(0, baseOffset, 0);
}

bool NavMeshAgent::Place() {
  placed_ = false;
  dtNavMeshQuery* query = NavMesh::Query();
  if (!query || !HasOwner()) return false;
  const Vector3 p = MeshPosition();
  const float extents[3] = {kSearchHorizontal, kSearchVertical, kSearchHorizontal};
  dtPolyRef ref = 0;
  float nearest[3];
  // The search can succeed and still find no polygon, leaving ref at 0, so both are checked. On
  // failure placed_ stays false and the next step tries again.
  if (dtStatusFailed(query->findNearestPoly(&p.x, extents, &NavMesh::Filter(), &ref, nearest)) ||
      !ref)
    return false;
  corridor_->reset(ref, nearest);
  placed_ = true;
  placedOnRevision_ = NavMesh::Revision();
  return true;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
  if (!isActiveAndEnabled()) return false;
  if ((!placed_ || placedOnRevision_ != NavMesh::Revision()) && !Place()) return false;
  destination_ = requested_ = target;
  pending_ = true;
  // Step plans only in a later frame than this one: a request made in frame 10 is planned in frame
  // 11.
  requestFrame_ = Time::frameCount();
  return true;
}

// Shrinks the corridor to the polygon underfoot. The velocity is kept, so a moving agent brakes at
// its acceleration instead of halting at once.
void NavMeshAgent::ResetPath() {
  pending_ = false;
  hasPath_ = false;
  status_ = NavMeshPathStatus::PathInvalid;
  remaining_ = std::numeric_limits<float>::infinity();
  if (placed_) corridor_->reset(corridor_->getFirstPoly(), corridor_->getPos());
}

bool NavMeshAgent::Warp(const Vector3& position) {
  ResetPath();
  velocity_ = desired_ = Vector3(0);
  velocityTaken_ = false;
  Transform& t = GetTransform();
  const Vector3 previous = t.position();
  // Place reads the object's position, so the object has to move first. If no mesh is near, it is
  // put back and placed again, but the path and velocity are already dropped.
  t.SetPosition(position);
  if (!Place()) {
    t.SetPosition(previous);
    Place();
    return false;
  }
  t.SetPosition(V(corridor_->getPos()) + Vector3(0, baseOffset, 0));
  return true;
}

bool NavMeshAgent::isOnNavMesh() const {
  return isActiveAndEnabled() && placed_ && placedOnRevision_ == NavMesh::Revision() &&
         NavMesh::HasMesh();
}

bool NavMeshAgent::FindNearestPoint(float maxDistance, Vector3& point) const {
  NavMeshHit hit;
  if (!NavMesh::SamplePosition(MeshPosition(), hit, maxDistance)) return false;
  point = hit.position;
  return true;
}

std::vector<Vector3> NavMeshAgent::pathCorners() const {
  std::vector<Vector3> out;
  // A path on a mesh that has since been replaced names polygons the query no longer has; the
  // next step places the agent on the new mesh and plans again.
  if (!hasPath_ || !placed_ || placedOnRevision_ != NavMesh::Revision()) return out;
  out.push_back(V(corridor_->getPos()));
  float corners[kMaxCorners * 3];
  unsigned char flags[kMaxCorners];
  dtPolyRef polys[kMaxCorners];
  // Corners almost at the agent's own position are left out by Detour, so on arrival the list
  // holds just that position and the distance left is 0.
  const int n = corridor_->findCorners(corners, flags, polys, kMaxCorners, NavMesh::Query(),
                                       &NavMesh::Filter());
  for (int i = 0; i < n; ++i) out.push_back(V(&corners[i * 3]));
  return out;
}

Vector3 NavMeshAgent::steeringTarget() const {
  const auto corners = pathCorners();
  return corners.size() > 1 ? corners[1] : MeshPosition();
}

Vector3 NavMeshAgent::nextPosition() const {
  return placed_ ? V(corridor_->getPos()) + Vector3(0, baseOffset, 0) : GetTransform().position();
}

void NavMeshAgent::Plan() {
  // Cleared up front so that every early return below leaves the agent with an invalid path and an
  // infinite distance.
  pending_ = false;
  hasPath_ = false;
  status_ = NavMeshPathStatus::PathInvalid;
  remaining_ = std::numeric_limits<float>::infinity();
  dtNavMeshQuery* query = NavMesh::Query();
  if (!query || !placed_) return;
  const float extents[3] = {kSearchHorizontal, kSearchVertical, kSearchHorizontal};
  dtPolyRef endRef = 0;
  float end[3];
  if (dtStatusFailed(
          query->findNearestPoly(&requested_.x, extents, &NavMesh::Filter(), &endRef, end)) ||
      !endRef)
    return;  // nowhere near the mesh: no path
  dtPolyRef path[kMaxPath];
  int count = 0;
  const dtStatus status = query->findPath(corridor_->getFirstPoly(), endRef, corridor_->getPos(),
                                          end, &NavMesh::Filter(), path, &count, kMaxPath);
  if (dtStatusFailed(status) || count == 0) return;
  // A target on an unreachable island gives a path ending on another polygon; the walk then goes
  // to that polygon's point nearest the target and counts as partial.
  bool complete = path[count - 1] == endRef && !dtStatusDetail(status, DT_PARTIAL_RESULT);
  if (path[count - 1] != endRef) {
    // The nearest reachable point of the last polygon stands in for the end.
    query->closestPointOnPoly(path[count - 1], end, end, nullptr);
    complete = false;
  }
  corridor_->setCorridor(end, path, count);
  hasPath_ = true;
  status_ = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
  // requested_ keeps the original target, so a new plan after a mesh change aims for it again and
  // not for this substitute end.
  destination_ = V(end);
}

void NavMeshAgent::Step(float dt) {
  if (!isActiveAndEnabled()) return;
  if (!placed_ || placedOnRevision_ != NavMesh::Revision()) {
    // A changed mesh (a bake, an obstacle's cut) may have taken the path's polygons: a walk
    // under way is planned again, at once, to the target it was asked for.
    const bool walking = placed_ && (hasPath_ || pending_);
    // Clears placed_ and shrinks the corridor, which is why walking is read before it.
    if (!Place()) return;
    if (walking) {
      pending_ = true;
      // Dated one frame back so that the check below plans it in this same step.
      requestFrame_ = Time::frameCount() - 1;
    }
  }
  // Someone else may have moved the object (a teleport, root motion): follow it.
  if (updatePosition) {
    const Vector3 p = MeshPosition();
    // The tolerance skips rounding differences. movePosition slides along the mesh from the
    // current polygon, so an outside move does not carry the agent through a wall.
    if (glm::length(p - V(corridor_->getPos())) > 1e-3f)
      corridor_->movePosition(&p.x, NavMesh::Query(), &NavMesh::Filter());
  }
  if (pending_ && requestFrame_ < Time::frameCount()) Plan();
  Steer(dt);
}

void NavMeshAgent::Steer(float dt) {
  desired_ = Vector3(0);
  if (hasPath_) {
    const auto corners = pathCorners();
    float remaining = 0;
    for (std::size_t i = 1; i < corners.size(); ++i)
      remaining += glm::length(corners[i] - corners[i - 1]);
    remaining_ = remaining;
    if (corners.size() > 1 && remaining > stoppingDistance) {
      Vector3 to = corners[1] - corners[0];
      // Steers in the horizontal plane; the mesh supplies the height.
      to.y = 0;
      const float along = glm::length(to);
      float target = speed;
      // From v² = 2ad: at acceleration 8 with 0.25 to go the limit is 2; with 1 to go it is 4, so
      // a speed of 3.5 stands.
      if (autoBraking && acceleration > 0) {
        // Slow so as to come to rest at the stopping distance from the end.
        target = std::min(target, std::sqrt(2 * acceleration * (remaining - stoppingDistance)));
      }
      // A corner straight above or below has no horizontal direction, and dividing by its length
      // would fail.
      if (along > 1e-5f) desired_ = to / along * target;
    }
  }
  // Comes before the stopped check, so a velocity set from outside moves even a stopped agent, for
  // one step.
  if (velocityTaken_) {
    velocityTaken_ = false;
  } else if (stopped_) {
    velocity_ = MoveTowards(velocity_, Vector3(0), acceleration * dt);
  } else {
    // At acceleration 4 and a step of 0.1 s the velocity changes by at most 0.4.
    velocity_ = MoveTowards(velocity_, desired_, std::max(acceleration, 0.0f) * dt);
  }
  if (dt <= 0 || !placed_) return;
  const float moveLength = glm::length(velocity_) * dt;
  if (moveLength > 0) {
    Vector3 next = V(corridor_->getPos()) + velocity_ * dt;
    // Never beyond the end of the path in one step.
    if (hasPath_ && moveLength > remaining_ && remaining_ >= 0) next = V(corridor_->getTarget());
    corridor_->movePosition(&next.x, NavMesh::Query(), &NavMesh::Filter());
    if (hasPath_) {
      // Shortens the corridor where the target, or a point towards it, is in straight view. At a
      // radius of 0.5 it looks up to 16 units ahead.
      corridor_->optimizePathVisibility(corridor_->getTarget(),
                                        30.0f * NavMesh::settings().agentRadius + 1,
                                        NavMesh::Query(), &NavMesh::Filter());
      // Measured again after the move, so that remainingDistance() matches the new position.
      float left = 0;
      const auto corners = pathCorners();
      for (std::size_t i = 1; i < corners.size(); ++i)
        left += glm::length(corners[i] - corners[i - 1]);
      remaining_ = left;
    }
  }
  Transform& t = GetTransform();
  // Takes the corridor's position rather than the point aimed at, which may lie off the mesh.
  if (updatePosition) t.SetPosition(V(corridor_->getPos()) + Vector3(0, baseOffset, 0));
  if (updateRotation) {
    const Vector3 flat(velocity_.x, 0, velocity_.z);
    // A nearly still agent keeps its facing, as it has no clear direction to turn to. At 120
    // degrees a second, a 0.05 s step turns it by up to 6.
    if (glm::length(flat) > 1e-3f) {
      t.SetRotation(RotateTowards(t.rotation(), LookRotation(flat), angularSpeed * dt));
    }
  }
}

}  // namespace engine
