/*
 * Offers helpers for components, scene objects, delayed actions, angles, rectangles and type
 * lookup. The most involved part reads the component types that a type requires, grows a graph
 * with that type at the root, and adds the missing components to an object from the leaves inward.
 * The delay helpers start a small routine on the given component, which waits and then calls the
 * action. The geometry helpers are pure calculations and share no state.
 */
#include "foundation/extensions.h"

#include "foundation/web_request_extensions.h"

#include <algorithm>

namespace Core::Extension {
namespace {

using TypeNode = GraphNode<const engine::TypeInfo*>;

// The registry is asked for each component's dynamic type, and IsA lets a derived component
// satisfy a requirement for its base. Components whose type isn't registered are passed over.
bool HasComponentOfType(const engine::SceneObject& object, const engine::TypeInfo& type) {
  for (const auto& c : object.Components()) {
    const engine::Component& component = *c;
    const engine::TypeInfo* actual = engine::TypeRegistry::Find(typeid(component));
    if (actual && actual->IsA(type)) return true;
  }
  return false;
}

// Works like the check above but hands back the first match in component order, which may be of a
// derived type.
engine::Component* FindComponentOfType(const engine::SceneObject& object,
                                       const engine::TypeInfo& type) {
  for (const auto& c : object.Components()) {
    const engine::Component& component = *c;
    const engine::TypeInfo* actual = engine::TypeRegistry::Find(typeid(component));
    if (actual && actual->IsA(type)) return c.get();
  }
  return nullptr;
}

// The types a component type requires, inherited declarations included, in
// declaration order without duplicates.
std::vector<const engine::TypeInfo*> RequiredTypes(const engine::TypeInfo& type) {
  std::vector<std::string> declared;
  // Walks from the type to its bases, so its own declarations come before inherited ones.
  for (const engine::TypeInfo* t = &type; t; t = t->base) {
    declared.insert(declared.end(), t->requiredComponents.begin(), t->requiredComponents.end());
  }
  engine::Debug::Log("Attribute Count: " + std::to_string(declared.size()));
  engine::Debug::Log("Typed Attribute Count: " + std::to_string(declared.size()));
  std::vector<const engine::TypeInfo*> types;
  for (const std::string& name : declared) {
    // An empty name is dropped silently, while a name that the registry doesn't know gets a
    // warning. Neither stops the remaining names from being resolved.
    if (name.empty()) continue;
    const engine::TypeInfo* required = engine::TypeRegistry::FindByName(name);
    if (!required) {
      engine::Debug::LogWarning("Required component type '" + name + "' of " + type.fullName +
                                " is not registered");
      continue;
    }
    // A linear search instead of a set keeps the order of declaration. Comparing pointers is
    // enough, as the types come from the registry.
    if (std::find(types.begin(), types.end(), required) == types.end()) types.push_back(required);
  }
  engine::Debug::Log("Actual Types Count: " + std::to_string(types.size()));
  for (const engine::TypeInfo* t : types) engine::Debug::Log("Type: " + t->fullName);
  return types;
}

bool OnPathToRoot(const TypeNode::Ptr& node, const engine::TypeInfo* type) {
  for (const TypeNode::Ptr& n : node->Ancestors()) {
    if (n->Value() == type) return true;
  }
  return false;
}

void Grow(const TypeNode::Ptr& root, const TypeNode::Ptr& current) {
  for (const engine::TypeInfo* required : RequiredTypes(*current->Value())) {
    // The search starts at the root, so a type required in several places is found wherever it
    // already hangs and isn't expanded again.
    TypeNode::Ptr existing = root->GetNodeWithValue(required);
    if (!existing) {
      Grow(root, TypeNode::Create(required, current));
    } else if (OnPathToRoot(current, required)) {
      // The required type is already an ancestor of the current one. Making it a child as well
      // would close a loop, so the link is left out and growth goes on with the next type.
      engine::Debug::LogError("Circular dependency detected: " + current->Value()->fullName +
                              " <-> " + required->fullName);
    } else {
      existing->SetParent(current);
    }
  }
}

}  // namespace

engine::Component* Extensions::GetOrAddComponent(engine::Component& component,
                                                 const engine::TypeInfo* componentType) {
  // Refuses null, types that aren't components, and the Component base itself, which names no
  // concrete type to add.
  if (!componentType || !componentType->isComponent ||
      componentType->type == std::type_index(typeid(engine::Component))) {
    throw ArgumentOutOfRangeException("componentType", "Requested type is not of type Component");
  }
  engine::SceneObject& object = component.Owner();
  if (engine::Component* existing = FindComponentOfType(object, *componentType)) return existing;
  return object.AddComponent(componentType->fullName);
}

GraphNode<const engine::TypeInfo*>::Ptr Extensions::BuildTypeDependencyGraph(
    const engine::TypeInfo& type) {
  engine::Debug::Log("Building Dependency Graph For Type: " + type.fullName);
  TypeNode::Ptr root = TypeNode::Create(&type);
  Grow(root, root);
  return root;
}

void Extensions::AddDependencies(engine::SceneObject& object, const engine::TypeInfo& type) {
  TypeNode::Ptr root = BuildTypeDependencyGraph(type);
  engine::Debug::Log(std::string("Has children?") + (root->HasChildren() ? "True" : "False"));
  // Each round adds the leaves that the object lacks and removes them from the graph, which
  // exposes their parents as the next leaves. For a chain root, B, C it adds C, then B, and ends
  // with the bare root, so the type passed in isn't added here. Removing a leaf even when its
  // component exists is what lets the loop end.
  while (root->HasChildren()) {
    for (const TypeNode::Ptr& leaf : root->GetLeafNodes()) {
      if (!HasComponentOfType(object, *leaf->Value())) object.AddComponent(leaf->Value()->fullName);
      root->RemoveNode(leaf);
    }
  }
}

void Extensions::SetActiveInHierarchy(engine::SceneObject& object) {
  // The condition asks about the object, not about current: the climb ends as soon as the object
  // itself counts as active, leaving higher ancestors untouched, or when there is no parent left.
  for (engine::SceneObject* current = &object; current && !object.activeInHierarchy();
       current = current->Parent()) {
    current->SetActive(true);
  }
}

engine::SceneObject* Extensions::Instantiate(const engine::Component& /*behaviour*/,
                                             const engine::SceneObject& templateObject,
                                             engine::SceneObject* parent) {
  return engine::Instantiate(templateObject, parent, false);
}

engine::RoutineHandle Extensions::WaitSecondsThenInvoke(engine::Component& behaviour,
                                                        float delaySeconds,
                                                        std::function<void()> action) {
  return behaviour.StartRoutine(WaitSecondsThen(delaySeconds, std::move(action)),
                                "WaitSecondsThenInvoke");
}

engine::RoutineHandle Extensions::ExecuteOnEndOfFrame(engine::Component& behaviour,
                                                      std::function<void()> action) {
  return behaviour.StartRoutine(WaitForEndOfFrameThen(std::move(action)), "ExecuteOnEndOfFrame");
}

engine::RoutineHandle Extensions::ExecuteAfterFrames(engine::Component& behaviour,
                                                     std::function<void()> action,
                                                     int frameFuture) {
  // The sign of frameFuture is ignored: at frame 10 both 3 and -3 give frame 13. With 0 the target
  // is the current frame, and the routine calls the action without waiting for another.
  const std::int64_t frameIndex = engine::Time::frameCount() + std::abs(frameFuture);
  return behaviour.StartRoutine(ExecuteOnFrameIndex(std::move(action), frameIndex),
                                "ExecuteAfterFrames");
}

// Parameters are taken by value so that the coroutine frame owns them. A reference to the caller's
// function could dangle once the routine has suspended; the two routines below rely on the same
// rule.
engine::Routine Extensions::WaitSecondsThen(float waitTime, std::function<void()> action) {
  co_await engine::WaitForSeconds(waitTime);
  action();
}

engine::Routine Extensions::WaitForEndOfFrameThen(std::function<void()> action) {
  co_await engine::WaitForEndOfFrame();
  action();
}

engine::Routine Extensions::ExecuteOnFrameIndex(std::function<void()> action,
                                                std::int64_t frameIndex) {
  while (engine::Time::frameCount() < frameIndex) co_await engine::NextFrame();
  action();
}

float Extensions::AngleSigned(const engine::Vector3& value, const engine::Vector3& other,
                              const engine::Vector3& up) {
  // The result lies in -180..180 and is positive for a counter-clockwise turn about up: from
  // (1,0,0) to (0,1,0) with up (0,0,1) it is atan2(1, 0), or 90 degrees, and -90 with the two
  // swapped. The lengths of value and other cancel out, but up must have unit length or the angle
  // is skewed.
  return std::atan2(glm::dot(up, glm::cross(value, other)), glm::dot(value, other)) * kRad2Deg;
}

// The pitch p (Euler x, 0..360) is pulled back to the limit when it lies just
// below the horizon (limit..limit + 90) and to -limit just above it
// (limit + 180..360 - limit); other rotations are returned unchanged.
engine::Quaternion Extensions::ClampPitch(const engine::Quaternion& lookAngle, float angleLimit) {
  engine::Vector3 euler = engine::EulerFromQuaternion(lookAngle);
  float pitch = euler.x;
  // With a limit of 60, a pitch of 80 becomes 60 and one of 270 becomes -60, while 30 and 200
  // match neither range and pass through.
  if (angleLimit < pitch && pitch < angleLimit + 90) {
    pitch = angleLimit;
  } else if (angleLimit + 180 < pitch && pitch < 360 - angleLimit) {
    pitch = -angleLimit;
  } else {
    return lookAngle;
  }
  return engine::QuaternionFromEuler({pitch, euler.y, euler.z});
}

engine::Vector2 Extensions::NormalizedToPositionUnclamped(const engine::Rect& rect,
                                                          const engine::Vector2& normalized) {
  // Values outside 0..1 extrapolate beyond the rectangle: 1.5 on a side from 10 to 20 gives 25.
  return {rect.xMin() + (rect.xMax() - rect.xMin()) * normalized.x,
          rect.yMin() + (rect.yMax() - rect.yMin()) * normalized.y};
}

engine::Vector2 Extensions::PointToNormalizedUnclamped(const engine::Rect& rect,
                                                       const engine::Vector2& point) {
  return {InverseLerpUnclamped(rect.xMin(), rect.xMax(), point.x),
          InverseLerpUnclamped(rect.yMin(), rect.yMax(), point.y)};
}

float Extensions::InverseLerpUnclamped(float a, float b, float value) {
  // The inverse of the mapping above: 25 between 10 and 20 gives 1.5. Ends that nearly coincide
  // would mean dividing by about zero, so such a range yields 0.
  if (std::abs(a - b) > 0.00001f) return (value - a) / (b - a);
  return 0;
}

engine::Vector2 Extensions::RotatePoint(const engine::Vector2& point, const engine::Vector2& pivot,
                                        float angleDegrees) {
  const float theta = angleDegrees * kDeg2Rad;
  const float c = std::cos(theta);
  const float s = std::sin(theta);
  const float dx = point.x - pivot.x;
  const float dy = point.y - pivot.y;
  // Rotates the offset from the pivot and adds the pivot back, counter-clockwise where y points
  // up. Turning (2,0) about (1,0) by 90 degrees has the offset (1,0) and gives (1,1).
  return {pivot.x + dx * c - dy * s, pivot.y + dy * c + dx * s};
}

std::array<engine::Vector3, 4> Extensions::ToPoints(const engine::Rect& rect) {
  // The corners follow the outline, so neighbours in the array share an edge and indices 0 and 2
  // are opposite corners.
  return {engine::Vector3(rect.x, rect.y, 0), engine::Vector3(rect.x, rect.y + rect.height, 0),
          engine::Vector3(rect.x + rect.width, rect.y + rect.height, 0),
          engine::Vector3(rect.x + rect.width, rect.y, 0)};
}

// The registry holds every module's types under their full names, so the
// search by module ends where the lookup by full name does.
const engine::TypeInfo* Extensions::GetType(const std::string& typeName) {
  const engine::TypeInfo* found = engine::TypeRegistry::FindByName(typeName);
  // A hit counts only if its full name equals the requested text exactly; otherwise the result is
  // null.
  return found && found->fullName == typeName ? found : nullptr;
}

bool Extensions::Successful(const engine::LegacyWebRequest& request) {
  // "success" as a word of the reply: "unsuccessful" is no success.
  return request.Error().empty() && WebRequestExtensions::ReplyReportsSuccess(request.Text());
}

}  // namespace Core::Extension
