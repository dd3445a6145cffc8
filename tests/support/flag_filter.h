#pragma once

#include "foundation/scene_object_filter.h"

namespace testsupport {

// A scene object filter that allows what its flag says.
class FlagFilter : public Core::Utilities::SceneObjectFilterBase {
 public:
  bool allows = true;
  bool Allows(const engine::SceneObject*) const override { return allows; }
};

}  // namespace testsupport
