#pragma once

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Camera;
class SceneObject;
}  // namespace engine

// A UI aid placed on an object: holds a UI element over a world object (hidden while that object
// is behind the camera), turns the object towards the camera, and localizes its text at start.
class MyUIHelper : public engine::Component {
 public:
  static constexpr const char* kCountdownName = "DelayedReset";

  // --- scene settings
  bool faceCamera = false;
  bool faceCameraNotX = false;
  bool bindUItoWorldObject = false;
  engine::Ref<engine::SceneObject> objectToBindTo;
  engine::Vector3 bindOffset{0, 0, 0};
  bool localizeText = false;
  // Kept for the scene editor; nothing reads them.
  bool rotate = false;
  engine::Vector3 axis{0, 0, 0};
  engine::Color bindColor{1, 1, 1, 1};

  // --- run-time state
  engine::Ref<engine::Camera> cam;  // the main camera, taken anew every frame
  float delayTime = 0;
  bool paused = false;
  bool isRotating = false;

  // Only marks the object as rotating.
  void RotateObject(const engine::Vector3& endRot, float speed);
  // While the simulation runs, (re)starts a countdown of `time` seconds of scaled time.
  void PlayColorTweenForSeconds(float time);
  void ColorTweenPause(bool pause) { paused = pause; }
  bool CountdownRunning() const { return countdown_.IsRunning(); }

  void Start() override;
  void Update() override;

 private:
  engine::Routine DelayedReset();
  engine::RoutineHandle countdown_;
};
