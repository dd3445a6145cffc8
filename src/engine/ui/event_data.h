#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine::ui {

class Graphic;

// One hit of a pointer raycast.
struct RaycastResult {
  Ref<SceneObject> gameObject;
  Ref<Graphic> graphic;   // set for UI hits
  Ref<Component> camera;  // the camera the hit was seen through, if any
  Vector2 screenPosition{0, 0};
  Vector3 worldPosition{0, 0, 0};
  Vector3 worldNormal{0, 0, 0};  // set for hits on colliders
  float distance = 0;
  int sortingOrder = 0;
  int depth = 0;
  int renderRank = 0;  // overlay canvases 1, others 0

  bool isValid() const { return static_cast<bool>(gameObject); }
  void Clear() { *this = RaycastResult(); }
};

// Data handed to event handlers; `used` lets a handler tell others it acted.
class BaseEventData {
 public:
  virtual ~BaseEventData() = default;
  bool used() const { return used_; }
  void Use() { used_ = true; }
  void Reset() { used_ = false; }
  Ref<SceneObject> selectedObject;

 private:
  bool used_ = false;
};

enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };

class AxisEventData : public BaseEventData {
 public:
  Vector2 moveVector{0, 0};
  MoveDirection moveDir = MoveDirection::None;
};

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

// The record of one pointer, shared by every event of a press and drag.
class PointerEventData : public BaseEventData {
 public:
  int pointerId = -1;
  Vector2 position{0, 0};
  Vector2 delta{0, 0};
  Vector2 pressPosition{0, 0};
  Vector2 scrollDelta{0, 0};
  InputButton button = InputButton::Left;
  Ref<SceneObject> pointerEnter;
  Ref<SceneObject> pointerPress;
  Ref<SceneObject> lastPress;
  Ref<SceneObject> rawPointerPress;
  Ref<SceneObject> pointerDrag;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::vector<Ref<SceneObject>> hovered;
  bool eligibleForClick = false;
  int clickCount = 0;
  double clickTime = 0;
  bool dragging = false;
  bool useDragThreshold = true;

  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
  bool IsScrolling() const { return scrollDelta.x != 0 || scrollDelta.y != 0; }
  Component* pressEventCamera() const { return pointerPressRaycast.camera.Get(); }
  Component* enterEventCamera() const { return pointerCurrentRaycast.camera.Get(); }
  // A readable dump for debug lines.
  std::string ToString() const;
};

}  // namespace engine::ui
