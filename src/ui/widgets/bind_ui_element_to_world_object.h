#pragma once

#include "engine/core/component.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"

namespace Core::Gui {

// Keeps a UI element over an object of the 3D world in every canvas mode, shifted by a fixed
// offset or, when it must not hide the object, by its own size; a target that leaves the view
// pins the element to the edge of the screen. Layout groups never move the element.
class BindUIElementToWorldObject : public engine::Component {
 public:
  enum class FrustumIndex { Left = 0, Right = 1, Down = 2, Up = 3, Near = 4, Far = 5 };

  engine::Ref<engine::Camera> uiCamera;
  engine::Vector2 offsetDirection{0, 0};
  float offsetPadding = 10;
  bool bindInEditorMode = false;
  bool bindOnLateUpdate = true;
  engine::Ref<engine::SceneObject> originOverride;
  engine::Vector3 topBotRaycastFrustrumPosition{0, 0, 0};
  engine::Vector3 leftRightRaycastFrustrumPosition{0, 0, 0};
  engine::Vector3 frustrumDrivenWorldPos{0, 0, 0};
  engine::Ref<engine::ui::Canvas> canvas;
  engine::Ref<engine::ui::CanvasScaler> canvasScaler;

  engine::SceneObject* Target() const { return target_.Get(); }
  void SetTarget(engine::SceneObject* target);
  bool DontObscureObject() const { return dontObscureObject_; }
  void SetDontObscureObject(bool value) { dontObscureObject_ = value; }
  const engine::Vector3& WorldOffset() const { return worldOffset_; }
  void SetWorldOffset(const engine::Vector3& value) { worldOffset_ = value; }
  // Kept as 2D: a z given here is dropped and z reads 0.
  engine::Vector3 UiOffset() const { return {uiOffset_.x, uiOffset_.y, 0}; }
  void SetUiOffset(const engine::Vector3& value) { uiOffset_ = {value.x, value.y}; }
  engine::Camera* ProjectionCamera();
  void SetProjectionCamera(engine::Camera* camera) { uiCamera = camera; }
  engine::Vector3 Origin() const;
  float ScaleFactor() const;
  engine::Vector3 TargetWorldPosition() const;
  engine::ui::Canvas* TargetParentCanvas() const { return targetParentCanvas_.Get(); }

  // Places the element once.
  void Bind();
  engine::Vector3 WorldPositionToBoundScreenPosition(const engine::Vector3& world);
  engine::Vector3 WorldPositionToBoundWorldCanvasPosition(const engine::Vector3& world);
  static void ConvertWorldPositionToFrustumSurfacePosition(const engine::Camera& camera,
                                                           FrustumIndex frustumIndex,
                                                           const engine::Vector3& world,
                                                           engine::Vector3& surface, float& length);

  void Update() override;
  void LateUpdate() override;

 private:
  engine::ui::Canvas* OwnCanvas() const;
  engine::ui::RectTransform* OwnRect() const;

  engine::Ref<engine::SceneObject> target_;
  bool dontObscureObject_ = false;
  engine::Vector3 worldOffset_{0, 0, 0};
  engine::Vector2 uiOffset_{0, 0};
  engine::Ref<engine::ui::Canvas> targetParentCanvas_;
};

}  // namespace Core::Gui
