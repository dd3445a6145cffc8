/*
 * Reads and writes single components of a rectangle's transform, which itself takes whole vectors
 * and quaternions. Each call finds its rectangle anew through RectTransform() and keeps no value
 * of its own, so changes made elsewhere show up at once. Scale is local, while rotation is that of
 * the world, so a turned parent affects the angle but not the scale read here.
 */
#include "ui/panels/rect_transform_wrapper.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/ui/rect_transform.h"
#include "foundation/rect_transform_extensions.h"

namespace Core::Gui {

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<RectTransformWrapper>("Core.Gui.RectTransformWrapper");
  return true;
}();

}  // namespace

engine::ui::RectTransform& RectTransformWrapper::RectTransform() {
  if (rectTransform) return *rectTransform.Get();
  return engine::ui::RectTransform::Of(Owner());
}

float RectTransformWrapper::GetScaleX() { return RectTransform().GetTransform().localScale().x; }
void RectTransformWrapper::SetScaleX(float scale) {
  engine::Transform& t = RectTransform().GetTransform();
  // The scale can only be set as a whole, so the vector is read, changed in x and written back to
  // keep y and z.
  engine::Vector3 s = t.localScale();
  s.x = scale;
  t.SetLocalScale(s);
}
float RectTransformWrapper::ScaleY() { return RectTransform().GetTransform().localScale().y; }
void RectTransformWrapper::SetScaleY(float scale) {
  engine::Transform& t = RectTransform().GetTransform();
  engine::Vector3 s = t.localScale();
  s.y = scale;
  t.SetLocalScale(s);
}
float RectTransformWrapper::GetScaleZ() { return RectTransform().GetTransform().localScale().z; }
void RectTransformWrapper::SetScaleZ(float scale) {
  engine::Transform& t = RectTransform().GetTransform();
  engine::Vector3 s = t.localScale();
  s.z = scale;
  t.SetLocalScale(s);
}
// Answers with x alone: a scale of (2, 3, 1) reads as 2, and writing that 2 back would change y as
// well.
float RectTransformWrapper::GetUniformScaleXY() { return GetScaleX(); }
void RectTransformWrapper::SetUniformScaleXY(float scale) {
  engine::Transform& t = RectTransform().GetTransform();
  t.SetLocalScale({scale, scale, t.localScale().z});
}

float RectTransformWrapper::Width() {
  return Core::Extension::RectTransformExtensions::GetWidth(RectTransform());
}
void RectTransformWrapper::SetWidth(float width) {
  Core::Extension::RectTransformExtensions::SetWidth(RectTransform(), width);
}

float RectTransformWrapper::RotationZ() {
  return engine::EulerFromQuaternion(RectTransform().GetTransform().rotation()).z;
}
// The new rotation is built from z alone, so a tilt about x or y is lost.
void RectTransformWrapper::SetRotationZ(float degreeAngle) {
  RectTransform().GetTransform().SetRotation(engine::QuaternionFromEuler({0, 0, degreeAngle}));
}

// Passes the value to the callback by way of the private getter of the same name; an empty
// callback is skipped.
void RectTransformWrapper::GetScaleX(const std::function<void(float)>& get) {
  if (get) get(GetScaleX());
}
void RectTransformWrapper::GetRotationZ(const std::function<void(float)>& get) {
  if (get) get(RotationZ());
}

}  // namespace Core::Gui
