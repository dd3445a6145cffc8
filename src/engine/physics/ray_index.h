#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math_types.h"

class btCollisionObject;

namespace engine {

class Collider;

// A bounding-volume tree over the colliders' world boxes, laid out flat for ray casts. A closest-
// hit cast walks it near child first and shortens the ray at every hit, so it stops looking
// beyond the first shape; boxes, spheres and capsules are hit by exact closed-form tests. The
// tree is rebuilt from scratch when anything in the world moved: building it costs less than
// one cast through the general broad phase does for a few hundred rays.
class RayIndex {
 public:
  struct Hit {
    const btCollisionObject* object = nullptr;
    float distance = 0;  // along the unit direction
    Vector3 normal{0, 0, 0};
  };
  // Whether a collider takes part in a cast (layer mask, triggers).
  using Filter = std::function<bool(const btCollisionObject&)>;

  void Build(const std::vector<const btCollisionObject*>& objects);
  void Clear();
  bool Empty() const { return nodes_.empty(); }

  // The nearest hit within reach along the unit direction; a shape the ray starts inside (or on)
  // is not hit.
  bool Closest(const Vector3& origin, const Vector3& direction, float reach, const Filter& accept,
               Hit& hit) const;
  // Every shape hit within reach, in no particular order.
  void All(const Vector3& origin, const Vector3& direction, float reach, const Filter& accept,
           std::vector<Hit>& hits) const;

  // The exact test of one shape; false when the ray misses it within reach or starts inside it.
  static bool HitShape(const btCollisionObject& object, const Vector3& origin,
                       const Vector3& direction, float reach, Hit& hit);

  // The shape as the exact tests need it, copied at build time so a cast reads one array and
  // not the scattered collision objects.
  enum class Kind : std::uint8_t { Box, Sphere, Capsule, Other };
  struct Item {
    Vector3 lo, hi, centre;
    const btCollisionObject* object;
    Kind kind;
    std::uint8_t axis;  // a capsule's
    Vector3 size;       // box: half extents; sphere: radius in x; capsule: radius, half height
    Vector3 position;
    glm::mat3 toLocal;  // the inverse of the shape's rotation
  };
  static bool HitItem(const Item& item, const Vector3& origin, const Vector3& direction,
                      float reach, Hit& hit);

 private:
  struct Node {
    Vector3 lo, hi;
    std::int32_t first;  // leaf: first item; inner: the right child (the left one follows)
    std::int32_t count;  // items in a leaf, 0 for an inner node
  };
  std::int32_t BuildNode(std::int32_t begin, std::int32_t end, int depth);
  template <class OnItem>
  void Walk(const Vector3& origin, const Vector3& direction, float& reach, OnItem&& onItem) const;

  std::vector<Node> nodes_;
  std::vector<Item> items_;
};

}  // namespace engine
