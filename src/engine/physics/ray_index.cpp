#include "engine/physics/ray_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/bullet_convert.h"

namespace engine {
namespace {

// Items per leaf: one, so a leaf's box is its item's and is tested only once.
constexpr std::int32_t kLeafSize = 1;
// Below this depth splits halve at the median, so the depth stays bounded for any input.
constexpr int kDeepestSurfaceSplit = 32;
// A hit closer than this to the start means the ray began on or inside the shape.
constexpr float kStartSkin = 1e-5f;
constexpr float kParallel = 1e-12f;

// Entry and exit of the ray through a box, clipped to [0, reach]; false when it misses. The
// inverse direction is finite (see SafeInverse), so no component yields nan and the test needs
// no branches.
inline bool SlabTest(const Vector3& lo, const Vector3& hi, const Vector3& origin,
                     const Vector3& inverse, float reach, float& entry) {
  const float x1 = (lo.x - origin.x) * inverse.x, x2 = (hi.x - origin.x) * inverse.x;
  const float y1 = (lo.y - origin.y) * inverse.y, y2 = (hi.y - origin.y) * inverse.y;
  const float z1 = (lo.z - origin.z) * inverse.z, z2 = (hi.z - origin.z) * inverse.z;
  const float tmin =
      std::max(std::max(std::min(x1, x2), std::min(y1, y2)), std::max(std::min(z1, z2), 0.0f));
  const float tmax =
      std::min(std::min(std::max(x1, x2), std::max(y1, y2)), std::min(std::max(z1, z2), reach));
  entry = tmin;
  return tmin <= tmax;
}

// 1 / direction with zero components replaced by a tiny one of the same sign: the products
// above stay finite for any world size, and a ray parallel to a slab outside it still misses.
Vector3 SafeInverse(const Vector3& direction) {
  constexpr float kTiny = 1e-20f;
  Vector3 inverse;
  for (int i = 0; i < 3; ++i) {
    const float d = direction[i];
    inverse[i] = 1.0f / (std::fabs(d) < kTiny ? std::copysign(kTiny, d) : d);
  }
  return inverse;
}

// The first entry of the ray (local frame) into a sphere at c; false from inside or on a miss.
bool HitSphere(const Vector3& o, const Vector3& d, const Vector3& c, float r, float reach, float& t,
               Vector3& normal) {
  const Vector3 rel = o - c;
  const float k = glm::dot(rel, rel) - r * r;
  if (k <= 0) return false;
  const float b = glm::dot(rel, d);
  const float disc = b * b - k;
  if (disc < 0) return false;
  t = -b - std::sqrt(disc);
  if (t <= kStartSkin || t > reach) return false;
  normal = (rel + d * t) / r;
  return true;
}

bool HitBox(const Vector3& o, const Vector3& d, const Vector3& half, float reach, float& t,
            Vector3& normal) {
  float tmin = -std::numeric_limits<float>::infinity();
  float tmax = std::numeric_limits<float>::infinity();
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < kParallel) {
      if (std::fabs(o[i]) > half[i]) return false;
      continue;
    }
    float t1 = (-half[i] - o[i]) / d[i], t2 = (half[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (axis < 0 || tmin <= kStartSkin || tmin > reach) return false;
  t = tmin;
  normal = Vector3(0);
  normal[axis] = d[axis] > 0 ? -1.0f : 1.0f;
  return true;
}

// A capsule along `axis` whose cylinder runs from -halfHeight to +halfHeight: the union of that
// cylinder and the two end spheres, so the first entry is the earliest entry of the three.
bool HitCapsule(const Vector3& o, const Vector3& d, int axis, float halfHeight, float r,
                float reach, float& t, Vector3& normal) {
  Vector3 nearest(0);
  nearest[axis] = std::clamp(o[axis], -halfHeight, halfHeight);
  const Vector3 fromAxis = o - nearest;
  if (glm::dot(fromAxis, fromAxis) <= r * r) return false;  // starts inside
  bool found = false;
  float best = reach;
  Vector3 oAcross = o, dAcross = d;
  oAcross[axis] = 0;
  dAcross[axis] = 0;
  const float a = glm::dot(dAcross, dAcross);
  if (a > kParallel) {
    const float b = glm::dot(oAcross, dAcross);
    const float k = glm::dot(oAcross, oAcross) - r * r;
    const float disc = b * b - a * k;
    if (disc >= 0) {
      const float side = (-b - std::sqrt(disc)) / a;
      const float along = o[axis] + d[axis] * side;
      if (side > kStartSkin && side <= best && std::fabs(along) <= halfHeight) {
        best = side;
        normal = (oAcross + dAcross * side) / r;
        found = true;
      }
    }
  }
  for (float end : {-halfHeight, halfHeight}) {
    Vector3 c(0);
    c[axis] = end;
    float tc;
    Vector3 nc;
    if (HitSphere(o, d, c, r, best, tc, nc) && (!found || tc < best)) {
      best = tc;
      normal = nc;
      found = true;
    }
  }
  if (found) t = best;
  return found;
}

// Shapes without a closed-form test go through the general convex cast.
struct SingleRay : btCollisionWorld::RayResultCallback {
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorld) override {
    m_closestHitFraction = result.m_hitFraction;
    m_collisionObject = result.m_collisionObject;
    normal = normalInWorld ? result.m_hitNormalLocal
                           : result.m_collisionObject->getWorldTransform().getBasis() *
                                 result.m_hitNormalLocal;
    return result.m_hitFraction;
  }
  btVector3 normal{0, 0, 0};
};

}  // namespace

namespace {

// The item's shape data from its collision object.
void Describe(const btCollisionObject& object, RayIndex::Item& item) {
  const btTransform& placement = object.getWorldTransform();
  const btCollisionShape* shape = object.getCollisionShape();
  item.object = &object;
  item.position = FromBt(placement.getOrigin());
  const btMatrix3x3 inverse = placement.getBasis().transpose();
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 3; ++row) item.toLocal[column][row] = inverse[row][column];
  item.axis = 0;
  item.size = Vector3(0);
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      item.kind = RayIndex::Kind::Box;
      item.size = FromBt(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
      break;
    case SPHERE_SHAPE_PROXYTYPE:
      item.kind = RayIndex::Kind::Sphere;
      item.size.x = static_cast<const btSphereShape*>(shape)->getRadius();
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto* capsule = static_cast<const btCapsuleShape*>(shape);
      item.kind = RayIndex::Kind::Capsule;
      item.axis = static_cast<std::uint8_t>(capsule->getUpAxis());
      item.size = {capsule->getRadius(), capsule->getHalfHeight(), 0};
      break;
    }
    default:
      item.kind = RayIndex::Kind::Other;
  }
}

}  // namespace

bool RayIndex::HitShape(const btCollisionObject& object, const Vector3& origin,
                        const Vector3& direction, float reach, Hit& hit) {
  if (!object.getCollisionShape()) return false;
  Item item{};
  Describe(object, item);
  return HitItem(item, origin, direction, reach, hit);
}

bool RayIndex::HitItem(const Item& item, const Vector3& origin, const Vector3& direction,
                       float reach, Hit& hit) {
  // Into the shape's frame: rotation only, so distances stay the same.
  const Vector3 o = item.toLocal * (origin - item.position);
  const Vector3 d = item.toLocal * direction;
  float t = 0;
  Vector3 normal(0);
  bool found = false;
  switch (item.kind) {
    case Kind::Box:
      found = HitBox(o, d, item.size, reach, t, normal);
      break;
    case Kind::Sphere:
      found = HitSphere(o, d, Vector3(0), item.size.x, reach, t, normal);
      break;
    case Kind::Capsule:
      found = HitCapsule(o, d, item.axis, item.size.y, item.size.x, reach, t, normal);
      break;
    case Kind::Other: {
      const btCollisionObject& object = *item.object;
      const btVector3 from = ToBt(origin), to = ToBt(origin + direction * reach);
      btTransform fromT, toT;
      fromT.setIdentity();
      fromT.setOrigin(from);
      toT.setIdentity();
      toT.setOrigin(to);
      SingleRay single;
      btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(&object),
                                      object.getCollisionShape(), object.getWorldTransform(),
                                      single);
      if (!single.hasHit() || single.m_closestHitFraction * reach <= kStartSkin) return false;
      hit.object = &object;
      hit.distance = single.m_closestHitFraction * reach;
      hit.normal = FromBt(single.normal.fuzzyZero() ? single.normal : single.normal.normalized());
      return true;
    }
  }
  if (!found) return false;
  hit.object = item.object;
  hit.distance = t;
  hit.normal = glm::transpose(item.toLocal) * normal;
  return true;
}

void RayIndex::Clear() {
  nodes_.clear();
  items_.clear();
}

void RayIndex::Build(const std::vector<const btCollisionObject*>& objects) {
  Clear();
  items_.reserve(objects.size());
  for (const btCollisionObject* object : objects) {
    if (!object || !object->getCollisionShape()) continue;
    btVector3 lo, hi;
    object->getCollisionShape()->getAabb(object->getWorldTransform(), lo, hi);
    Item item{};
    item.lo = FromBt(lo);
    item.hi = FromBt(hi);
    item.centre = FromBt((lo + hi) * 0.5f);
    Describe(*object, item);
    items_.push_back(item);
  }
  if (items_.empty()) return;
  nodes_.reserve(2 * items_.size() / kLeafSize + 2);
  BuildNode(0, static_cast<std::int32_t>(items_.size()), 0);
}

namespace {

float HalfArea(const Vector3& lo, const Vector3& hi) {
  const Vector3 e = glm::max(hi - lo, Vector3(0));
  return e.x * e.y + e.y * e.z + e.z * e.x;
}

}  // namespace

std::int32_t RayIndex::BuildNode(std::int32_t begin, std::int32_t end, int depth) {
  const std::int32_t index = static_cast<std::int32_t>(nodes_.size());
  nodes_.push_back({});
  Vector3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  Vector3 clo = lo, chi = hi;
  for (std::int32_t i = begin; i < end; ++i) {
    lo = glm::min(lo, items_[i].lo);
    hi = glm::max(hi, items_[i].hi);
    clo = glm::min(clo, items_[i].centre);
    chi = glm::max(chi, items_[i].centre);
  }
  nodes_[index].lo = lo;
  nodes_[index].hi = hi;
  const std::int32_t count = end - begin;
  const auto leaf = [&] {
    nodes_[index].first = begin;
    nodes_[index].count = count;
    return index;
  };
  if (count <= kLeafSize) return leaf();

  // The split that makes a ray's expected work least: the boxes' surface areas weighted by
  // their item counts, over a few bins of the centres along each axis.
  constexpr int kBins = 12;
  int bestAxis = -1, bestBin = 0;
  float bestCost = std::numeric_limits<float>::max();
  const Vector3 spread = chi - clo;
  for (int axis = 0; axis < 3 && depth < kDeepestSurfaceSplit; ++axis) {
    if (!(spread[axis] > 0)) continue;
    struct Bin {
      Vector3 lo{std::numeric_limits<float>::max()}, hi{-std::numeric_limits<float>::max()};
      int count = 0;
    } bins[kBins];
    const float scale = kBins / spread[axis];
    const auto binOf = [&](const Item& item) {
      return std::min(kBins - 1, static_cast<int>((item.centre[axis] - clo[axis]) * scale));
    };
    for (std::int32_t i = begin; i < end; ++i) {
      Bin& bin = bins[binOf(items_[i])];
      bin.lo = glm::min(bin.lo, items_[i].lo);
      bin.hi = glm::max(bin.hi, items_[i].hi);
      ++bin.count;
    }
    float rightCost[kBins];
    Bin right;
    for (int b = kBins - 1; b > 0; --b) {
      right.lo = glm::min(right.lo, bins[b].lo);
      right.hi = glm::max(right.hi, bins[b].hi);
      right.count += bins[b].count;
      rightCost[b] = right.count ? HalfArea(right.lo, right.hi) * right.count : 0;
    }
    Bin left;
    for (int b = 0; b < kBins - 1; ++b) {
      left.lo = glm::min(left.lo, bins[b].lo);
      left.hi = glm::max(left.hi, bins[b].hi);
      left.count += bins[b].count;
      if (left.count == 0 || left.count == count) continue;
      const float cost = HalfArea(left.lo, left.hi) * left.count + rightCost[b + 1];
      if (cost < bestCost) {
        bestCost = cost;
        bestAxis = axis;
        bestBin = b;
      }
    }
  }
  std::int32_t middle = begin + count / 2;
  if (bestAxis >= 0) {
    const float scale = kBins / spread[bestAxis];
    middle = static_cast<std::int32_t>(
        std::partition(items_.begin() + begin, items_.begin() + end,
                       [&](const Item& item) {
                         return std::min(kBins - 1,
                                         static_cast<int>((item.centre[bestAxis] - clo[bestAxis]) *
                                                          scale)) <= bestBin;
                       }) -
        items_.begin());
  } else {
    // Too deep for more surface splits (or every centre in one place): halve at the median,
    // which bounds the rest of the depth by log2 of the count.
    const int axis =
        spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
    std::nth_element(
        items_.begin() + begin, items_.begin() + middle, items_.begin() + end,
        [axis](const Item& a, const Item& b) { return a.centre[axis] < b.centre[axis]; });
  }
  BuildNode(begin, middle, depth + 1);  // the left child sits right after its parent
  const std::int32_t right = BuildNode(middle, end, depth + 1);
  nodes_[index].first = right;
  nodes_[index].count = 0;
  return index;
}

template <class OnItem>
void RayIndex::Walk(const Vector3& origin, const Vector3& direction, float& reach,
                    OnItem&& onItem) const {
  if (nodes_.empty()) return;
  const Vector3 inverse = SafeInverse(direction);
  struct Entry {
    std::int32_t node;
    float entry;
  };
  // The stack holds at most one entry per level plus one; the build keeps the depth below
  // kDeepestSurfaceSplit + log2 of the item count.
  Entry stack[kDeepestSurfaceSplit + 64];
  int top = 0;
  float entry;
  if (!SlabTest(nodes_[0].lo, nodes_[0].hi, origin, inverse, reach, entry)) return;
  stack[top++] = {0, entry};
  while (top > 0) {
    const Entry e = stack[--top];
    if (e.entry > reach) continue;  // a nearer hit was found meanwhile
    const Node& node = nodes_[e.node];
    if (node.count == 1) {
      // A single item's box is its leaf's box, tested when the leaf was pushed.
      onItem(items_[node.first]);
      continue;
    }
    if (node.count > 0) {
      for (std::int32_t i = node.first; i < node.first + node.count; ++i) {
        const Item& item = items_[i];
        float itemEntry;
        if (SlabTest(item.lo, item.hi, origin, inverse, reach, itemEntry)) onItem(item);
      }
      continue;
    }
    const std::int32_t left = e.node + 1, right = node.first;
    float tl, tr;
    const bool hitLeft = SlabTest(nodes_[left].lo, nodes_[left].hi, origin, inverse, reach, tl);
    const bool hitRight = SlabTest(nodes_[right].lo, nodes_[right].hi, origin, inverse, reach, tr);
    // The nearer child goes on top, so it is searched first.
    if (hitLeft && hitRight) {
      if (tl <= tr) {
        stack[top++] = {right, tr};
        stack[top++] = {left, tl};
      } else {
        stack[top++] = {left, tl};
        stack[top++] = {right, tr};
      }
    } else if (hitLeft) {
      stack[top++] = {left, tl};
    } else if (hitRight) {
      stack[top++] = {right, tr};
    }
  }
}

bool RayIndex::Closest(const Vector3& origin, const Vector3& direction, float reach,
                       const Filter& accept, Hit& hit) const {
  bool found = false;
  float limit = reach;
  Walk(origin, direction, limit, [&](const Item& item) {
    // The shape test first: it rejects most candidates, and costs less than asking the collider.
    Hit candidate;
    if (HitItem(item, origin, direction, limit, candidate) && accept(*item.object) &&
        (!found || candidate.distance < hit.distance)) {
      hit = candidate;
      found = true;
      limit = candidate.distance;
    }
  });
  return found;
}

void RayIndex::All(const Vector3& origin, const Vector3& direction, float reach,
                   const Filter& accept, std::vector<Hit>& hits) const {
  float limit = reach;
  Walk(origin, direction, limit, [&](const Item& item) {
    Hit candidate;
    if (HitItem(item, origin, direction, reach, candidate) && accept(*item.object))
      hits.push_back(candidate);
  });
}

}  // namespace engine
