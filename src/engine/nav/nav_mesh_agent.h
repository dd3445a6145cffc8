#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math_types.h"

class dtPathCorridor;

namespace engine {

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

// Walks its object over the navigation mesh: a destination is planned in
// the next frame's update phase (until then the path is pending), then the
// agent follows the path's corridor with its own steering: it accelerates
// towards the next corner, turns at its angular speed, slows down near the
// end and stops within the stopping distance. No avoidance of other agents.
class NavMeshAgent : public Component {
 public:
  NavMeshAgent();
  NavMeshAgent(const NavMeshAgent& other);
  ~NavMeshAgent() override;

  float speed = 3.5f;
  float acceleration = 8.0f;
  float angularSpeed = 120.0f;  // degrees a second
  float stoppingDistance = 0.0f;
  bool autoBraking = true;
  // Height of the object's origin above the mesh.
  float baseOffset = 0.0f;
  bool updatePosition = true;
  bool updateRotation = true;

  // Asks for a path to the point of the mesh nearest `target`. False when the
  // agent is not on the mesh.
  bool SetDestination(const Vector3& target);
  const Vector3& destination() const { return destination_; }
  bool pathPending() const { return pending_; }
  bool hasPath() const { return hasPath_; }
  NavMeshPathStatus pathStatus() const { return status_; }
  // Distance left along the path; infinity while no path is known.
  float remainingDistance() const { return remaining_; }
  // The agent's position, then every corner up to the end of the path.
  std::vector<Vector3> pathCorners() const;
  Vector3 steeringTarget() const;

  const Vector3& velocity() const { return velocity_; }
  // Takes over the velocity (root motion drives the agent this way). Without `externalVelocity`
  // the next step's steering starts from it and accelerates towards the path. With it, the next
  // step moves at it as given, so a walk whose motion stops holds the agent still; steps after
  // that steer again unless the velocity is set anew.
  void SetVelocity(const Vector3& v) {
    velocity_ = v;
    velocityTaken_ = externalVelocity;
  }
  bool externalVelocity = false;
  // Whether the next step moves at a velocity set from outside.
  bool velocityTakenOver() const { return velocityTaken_; }
  const Vector3& desiredVelocity() const { return desired_; }
  Vector3 nextPosition() const;

  bool isStopped() const { return stopped_; }
  void Stop() { stopped_ = true; }
  void Resume() { stopped_ = false; }
  void ResetPath();
  // Puts the agent at the point of the mesh nearest `position`; drops the path.
  bool Warp(const Vector3& position);
  bool isOnNavMesh() const;
  // The nearest point on the mesh within maxDistance of the agent.
  bool FindNearestPoint(float maxDistance, Vector3& point) const;

  // One step of planning and moving (the frame's update phase calls it).
  void Step(float deltaTime);

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool Place();
  void Plan();
  void Steer(float deltaTime);
  Vector3 MeshPosition() const;

  std::unique_ptr<dtPathCorridor> corridor_;
  bool placed_ = false;
  int placedOnRevision_ = -1;
  Vector3 destination_{0, 0, 0};
  Vector3 requested_{0, 0, 0};  // as asked; destination_ becomes the path's end
  bool pending_ = false;
  long long requestFrame_ = 0;
  bool hasPath_ = false;
  NavMeshPathStatus status_ = NavMeshPathStatus::PathInvalid;
  float remaining_ = std::numeric_limits<float>::infinity();
  Vector3 velocity_{0, 0, 0};
  bool velocityTaken_ = false;
  Vector3 desired_{0, 0, 0};
  bool stopped_ = false;
};

}  // namespace engine
