#pragma once

#include "engine/core/component.h"

namespace engine {

// A camera's perspective lens as data (headless: nothing is drawn). The vertical field of view
// is in degrees; the aspect is width over height.
class Camera : public Component {
 public:
  float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
  float aspect() const { return aspect_; }
  void SetAspect(float widthOverHeight) { aspect_ = widthOverHeight; }
  float nearClipPlane() const { return nearClipPlane_; }
  void SetNearClipPlane(float distance) { nearClipPlane_ = distance; }
  float farClipPlane() const { return farClipPlane_; }
  void SetFarClipPlane(float distance) { farClipPlane_ = distance; }

 private:
  float fieldOfView_ = 60.0f;
  float aspect_ = 16.0f / 9.0f;
  float nearClipPlane_ = 0.3f;
  float farClipPlane_ = 1000.0f;
};

}  // namespace engine
