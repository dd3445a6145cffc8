#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {
class RectTransform;
}

namespace Core::Gui {

// The scale, width and rotation of a UI rectangle as plain float getters and setters, for
// events wired in scenes.
class RectTransformWrapper : public engine::Component {
 public:
  engine::Ref<engine::ui::RectTransform> rectTransform;

  // The linked rectangle while alive, else this object's own.
  engine::ui::RectTransform& RectTransform();

  float ScaleX() { return GetScaleX(); }
  void SetScaleXProperty(float scale) { SetScaleX(scale); }
  float ScaleY();
  void SetScaleY(float scale);
  float ScaleZ() { return GetScaleZ(); }
  void SetScaleZProperty(float scale) { SetScaleZ(scale); }
  float GetUniformScaleXY();
  void SetUniformScaleXY(float scale);
  float Width();
  void SetWidth(float width);
  // The z angle of the world rotation in degrees, 0..360.
  float RotationZ();
  // Replaces the world rotation by a pure turn about z.
  void SetRotationZ(float degreeAngle);
  // Answers for a float-fetching event.
  void GetScaleX(const std::function<void(float)>& get);
  void GetRotationZ(const std::function<void(float)>& get);

 private:
  float GetScaleX();
  void SetScaleX(float scale);
  float GetScaleZ();
  void SetScaleZ(float scale);
};

}  // namespace Core::Gui
