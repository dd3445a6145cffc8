#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/math_types.h"

namespace engine {

class Collider;
class SceneObject;

// Whether a query sees trigger volumes.
enum class QueryTriggerInteraction { Ignore, Collide };

struct RaycastHit {
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};
  float distance = 0;
  Collider* collider = nullptr;

  SceneObject* gameObject() const;
};

// Scene queries and the contact bookkeeping of the colliders in the world.
class Physics {
 public:
  static constexpr std::int32_t kAllLayers = -1;
  // Everything but layer 2 (the layer that ignores ray casts).
  static constexpr std::int32_t kDefaultRaycastLayers = ~(1 << 2);
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The closest hit along the ray within maxDistance on the layers of
  // layerMask. A ray starting inside a shape does not hit that shape; a zero
  // direction hits nothing.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, std::int32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
  static bool Raycast(const Vector3& origin, const Vector3& direction,
                      float maxDistance = kInfinity, std::int32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
  // Every hit along the ray, nearest first (one per collider).
  static std::vector<RaycastHit> RaycastAll(
      const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
      std::int32_t layerMask = kDefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
  // Colliders whose shapes overlap the sphere.
  static std::vector<Collider*> OverlapSphere(
      const Vector3& center, float radius, std::int32_t layerMask = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

  // Brings every collider in line with its object's transform. Queries and
  // the fixed step do this themselves when any transform has changed.
  static void SyncTransforms();
  // Runs the contact pass now: the fixed step's work, for tests and tools.
  static void DetectContacts();
  // Colliders in the world (diagnostics).
  static std::size_t ColliderCount();
};

}  // namespace engine
