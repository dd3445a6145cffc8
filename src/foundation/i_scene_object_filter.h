#pragma once

namespace engine {
class SceneObject;
}

namespace Core::Utilities {

// Decides whether another object passes.
class ISceneObjectFilter {
 public:
  virtual ~ISceneObjectFilter() = default;
  virtual bool Allows(const engine::SceneObject* other) const = 0;
};

}  // namespace Core::Utilities
