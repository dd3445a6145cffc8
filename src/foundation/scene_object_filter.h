#pragma once

#include "engine/core/component.h"
#include "foundation/i_scene_object_filter.h"
#include "foundation/serializable_scene_object_filter.h"

namespace Core::Utilities {

// A filter that lives in the scene.
class SceneObjectFilterBase : public engine::Component, public ISceneObjectFilter {
 public:
  bool Allows(const engine::SceneObject* other) const override = 0;
};

// A scene filter through a white- or blacklist.
class SceneObjectFilter : public SceneObjectFilterBase {
 public:
  SerializableSceneObjectFilter filter;
  bool Allows(const engine::SceneObject* other) const override { return filter.Allows(other); }
};

}  // namespace Core::Utilities
