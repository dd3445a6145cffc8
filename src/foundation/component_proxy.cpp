/*
 * Chooses the component, or failing that the transform, that stands in for a scene object.
 * Discover takes the owner or its first child as the source and then picks a component on it
 * according to the preference. Awake runs it, and an accessor runs it too when its result is not
 * there yet. Once a source and a result exist, further calls change nothing.
 */
#include "foundation/component_proxy.h"

#include <algorithm>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"

namespace Core::Utilities {

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<ComponentProxy>("Core.Utilities.ComponentProxy")
      .Field("componentName", &ComponentProxy::componentName)
      .Field("fallbackComponentAssignmentPreference",
             [](ComponentProxy& p, const nlohmann::json& v) {
               p.fallbackComponentAssignmentPreference =
                   static_cast<ComponentProxy::ComponentDiscoveryPreference>(v.get<int>());
             });
  return true;
}();

using Preference = ComponentProxy::ComponentDiscoveryPreference;

// Without a child the object itself is used, so the child preferences still give a source.
engine::SceneObject& FirstChildOrSelf(engine::SceneObject& self) {
  return self.ChildCount() > 0 ? *self.GetChild(0) : self;
}

// The plain transform is no component here, so every component is a non-transform one (a
// rectangle transform included).
engine::Component* FirstNonTransform(const std::vector<engine::Component*>& components) {
  return components.empty() ? nullptr : components.front();
}

std::vector<engine::Component*> ComponentsOf(const engine::SceneObject& object) {
  std::vector<engine::Component*> components;
  for (const auto& component : object.Components()) components.push_back(component.get());
  return components;
}

}  // namespace

// Counts the type itself as 1 and adds one for each registered base: a type with two bases above
// it gives 3. A type the registry does not know gives 1.
int ComponentProxy::InheritanceDepth(const engine::Component& component) {
  const engine::TypeInfo* info = engine::TypeRegistry::Find(std::type_index(typeid(component)));
  int depth = 1;
  for (const engine::TypeInfo* base = info ? info->base : nullptr; base; base = base->base) ++depth;
  return depth;
}

// Null when Discover chose a component, because the transform is kept only as the fallback.
engine::Transform* ComponentProxy::ProxyTransform() {
  if (!proxyComponent && !proxyTransform_) Discover();
  return proxyTransform_;
}

engine::SceneObject* ComponentProxy::ComponentSource() {
  if (!componentSource) {
    engine::Debug::LogWarning("Initializing from access", this);
    Discover();
  }
  return componentSource.Get();
}

engine::Component* ComponentProxy::ProxyComponent() {
  if (!proxyComponent && !proxyTransform_) {
    engine::Debug::LogWarning("Initializing from access", this);
    Discover();
  }
  return proxyComponent.Get();
}

void ComponentProxy::Awake() { Discover(); }

void ComponentProxy::Discover() {
  // A source without a result is not enough to stop here; it is chosen again and overwritten
  // below.
  if (componentSource && (proxyComponent || proxyTransform_)) return;
  const Preference preference = fallbackComponentAssignmentPreference;
  const bool fromChild = preference == Preference::ChildTransform ||
                         preference == Preference::FirstNonTransformChild ||
                         preference == Preference::FirstNonTransformChildDeep;
  engine::SceneObject& source = fromChild ? FirstChildOrSelf(Owner()) : Owner();
  componentSource = &source;
  engine::Component* chosen = nullptr;
  if (preference == Preference::FirstNonTransform ||
      preference == Preference::FirstNonTransformChild) {
    chosen = FirstNonTransform(ComponentsOf(source));
  } else if (preference == Preference::FirstNonTransformChildDeep) {
    std::vector<engine::Component*> components = ComponentsOf(source);
    // Puts the deepest type first. The stable sort keeps the original order among equals, so
    // depths 2, 3, 3 give the first of the two with 3.
    std::stable_sort(components.begin(), components.end(),
                     [](const engine::Component* a, const engine::Component* b) {
                       return InheritanceDepth(*a) > InheritanceDepth(*b);
                     });
    chosen = FirstNonTransform(components);
  }
  // One of the two is set and the other cleared, so the accessors can test both to see whether a
  // choice was made.
  proxyComponent = chosen;
  proxyTransform_ = chosen ? nullptr : &source.GetTransform();
}

}  // namespace Core::Utilities
