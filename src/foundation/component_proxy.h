#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace Core::Utilities {

// Picks a component of its own object or of its first child by a configurable preference, so
// that scene wiring can refer to "the component this proxy stands for".
class ComponentProxy : public engine::Component {
 public:
  enum class ComponentDiscoveryPreference {
    Transform = 0,
    ChildTransform = 1,
    FirstNonTransform = 2,
    FirstNonTransformChild = 3,
    FirstNonTransformChildDeep = 4
  };

  template <class T>
  struct ProxyComponentWrapper {
    T* component = nullptr;
    T* Component() const { return component; }
    operator T*() const { return component; }  // NOLINT(google-explicit-constructor)
  };

  engine::Ref<engine::SceneObject> componentSource;
  std::string componentName;
  engine::Ref<engine::Component> proxyComponent;
  ComponentDiscoveryPreference fallbackComponentAssignmentPreference =
      ComponentDiscoveryPreference::FirstNonTransform;

  const std::string& ComponentName() const { return componentName; }
  engine::SceneObject* ComponentSource();
  // The chosen component; none when the choice is the source's transform (which the platform
  // keeps on the object rather than as a component), see ProxyTransform.
  engine::Component* ProxyComponent();
  engine::Transform* ProxyTransform();

  template <class T>
  std::unique_ptr<ProxyComponentWrapper<T>> GetComponentWrapper() {
    T* typed = dynamic_cast<T*>(ProxyComponent());
    if (!typed) return nullptr;
    auto wrapper = std::make_unique<ProxyComponentWrapper<T>>();
    wrapper->component = typed;
    return wrapper;
  }

  // Steps from a component's type up to the component base (a direct subclass has depth 1).
  static int InheritanceDepth(const engine::Component& component);

  void Awake() override;

 private:
  void Discover();

  engine::Transform* proxyTransform_ = nullptr;
};

}  // namespace Core::Utilities
