#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
}

// Keeps one camera switched on exactly while another is.
class EnableLink : public engine::Component {
 public:
  engine::Ref<engine::Camera> observeCamera, affectedCamera;
  void Update() override;
};
