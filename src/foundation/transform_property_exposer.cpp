/*
 * Reads and writes the local position, scale and Euler rotation of an object's transform, whole or
 * one axis at a time. No copy is kept here: the transform is the only state, so each read shows
 * its present values. A setter for one axis reads the whole vector, changes one component and
 * writes the vector back. The same member functions are also registered as named properties during
 * static initialisation, so a caller that knows only a property name takes the same path as a
 * direct call.
 */
#include "foundation/transform_property_exposer.h"

#include <stdexcept>
#include <string>

#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/core/value.h"

namespace {

using Self = TransformPropertyExposer;

// Wraps two member function pointers as a property that works on the base object type. A null get
// leaves the getter empty, which marks the property as write-only; set is called without a check
// and must not be null.
engine::PropertyInfo FloatProperty(const std::string& name, float (Self::*get)() const,
                                   void (Self::*set)(float)) {
  engine::PropertyInfo info;
  info.name = name;
  info.typeName = "Single";
  if (get) {
    // The cast is unchecked, so the object handed in must really be of the registered type. The
    // pointer is captured by value because the lambda outlives this call.
    info.getter = [get](const engine::Object* o) {
      return engine::Value((static_cast<const Self*>(o)->*get)());
    };
  }
  // The value goes through ToFloat, so an integer 2 is taken as 2.0 and need not arrive as a
  // float.
  info.setter = [set](engine::Object* o, const engine::Value& v) {
    (static_cast<Self*>(o)->*set)(v.ToFloat());
  };
  return info;
}

// Both accessors are required here, unlike in FloatProperty: neither is tested for null before it
// is wrapped.
engine::PropertyInfo VectorProperty(const std::string& name, engine::Vector3 (Self::*get)() const,
                                    void (Self::*set)(const engine::Vector3&)) {
  engine::PropertyInfo info;
  info.name = name;
  info.typeName = "Vector3";
  info.getter = [get](const engine::Object* o) {
    return engine::Value((static_cast<const Self*>(o)->*get)());
  };
  info.setter = [set](engine::Object* o, const engine::Value& v) {
    // Anything but a vector is a caller's mistake, like any failed conversion.
    const auto* vector = v.TryGet<engine::Vector3>();
    // Thrown before the setter is reached, so a rejected value leaves the transform as it was.
    if (!vector) throw std::invalid_argument("Vector3 expected, got " + v.TypeName());
    (static_cast<Self*>(o)->*set)(*vector);
  };
  return info;
}

// Initialising this constant runs the registration once, before the properties are looked up by
// name. The strings are the lookup keys, so renaming one breaks callers that find the property by
// its old name.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<Self>("TransformPropertyExposer")
      .Property(VectorProperty("LocalPosition", &Self::LocalPosition, &Self::SetLocalPosition))
      .Property(FloatProperty("LocalPositionX", &Self::LocalPositionX, &Self::SetLocalPositionX))
      .Property(FloatProperty("LocalPositionY", &Self::LocalPositionY, &Self::SetLocalPositionY))
      .Property(FloatProperty("LocalPositionZ", &Self::LocalPositionZ, &Self::SetLocalPositionZ))
      .Property(VectorProperty("LocalScale", &Self::LocalScale, &Self::SetLocalScale))
      .Property(FloatProperty("ScaleX", &Self::ScaleX, &Self::SetScaleX))
      .Property(FloatProperty("ScaleY", &Self::ScaleY, &Self::SetScaleY))
      .Property(FloatProperty("ScaleZ", &Self::ScaleZ, &Self::SetScaleZ))
      .Property(FloatProperty("UniformScaleXyZ", nullptr, &Self::SetUniformScaleXyZ))
      .Property(FloatProperty("UniformScaleXY", nullptr, &Self::SetUniformScaleXY))
      .Property(FloatProperty("UniformScaleXZ", nullptr, &Self::SetUniformScaleXZ))
      .Property(FloatProperty("UniformScaleYZ", nullptr, &Self::SetUniformScaleYZ))
      .Property(VectorProperty("LocalRotationEuler", &Self::LocalRotationEuler,
                               &Self::SetLocalRotationEuler))
      .Property(FloatProperty("RotationX", &Self::RotationX, &Self::SetRotationX))
      .Property(FloatProperty("RotationY", &Self::RotationY, &Self::SetRotationY))
      .Property(FloatProperty("RotationZ", &Self::RotationZ, &Self::SetRotationZ));
  return true;
}();

}  // namespace

engine::Vector3 TransformPropertyExposer::LocalPosition() const {
  return GetTransform().localPosition();
}
void TransformPropertyExposer::SetLocalPosition(const engine::Vector3& value) {
  GetTransform().SetLocalPosition(value);
}
// Index 0 is X: with the position at (1, 2, 3), a value of 7 writes (7, 2, 3) in a single call to
// SetLocalPosition.
void TransformPropertyExposer::SetLocalPositionX(float value) {
  SetComponent(&Self::LocalPosition, &Self::SetLocalPosition, 0, value);
}
void TransformPropertyExposer::SetLocalPositionY(float value) {
  SetComponent(&Self::LocalPosition, &Self::SetLocalPosition, 1, value);
}
void TransformPropertyExposer::SetLocalPositionZ(float value) {
  SetComponent(&Self::LocalPosition, &Self::SetLocalPosition, 2, value);
}

engine::Vector3 TransformPropertyExposer::LocalScale() const { return GetTransform().localScale(); }
void TransformPropertyExposer::SetLocalScale(const engine::Vector3& value) {
  GetTransform().SetLocalScale(value);
}
void TransformPropertyExposer::SetScaleX(float value) {
  SetComponent(&Self::LocalScale, &Self::SetLocalScale, 0, value);
}
void TransformPropertyExposer::SetScaleY(float value) {
  SetComponent(&Self::LocalScale, &Self::SetLocalScale, 1, value);
}
void TransformPropertyExposer::SetScaleZ(float value) {
  SetComponent(&Self::LocalScale, &Self::SetLocalScale, 2, value);
}
// The one-argument vector constructor fills all three components, so the old scale need not be
// read.
void TransformPropertyExposer::SetUniformScaleXyZ(float value) {
  SetLocalScale(engine::Vector3(value));
}
// The old scale is read first because Z has to be carried over: (4, 5, 6) with 7 becomes (7, 7,
// 6).
void TransformPropertyExposer::SetUniformScaleXY(float value) {
  const engine::Vector3 s = LocalScale();
  SetLocalScale({value, value, s.z});
}
void TransformPropertyExposer::SetUniformScaleXZ(float value) {
  const engine::Vector3 s = LocalScale();
  SetLocalScale({value, s.y, value});
}
// Here X is the component carried over: (4, 5, 6) with 7 becomes (4, 7, 7).
void TransformPropertyExposer::SetUniformScaleYZ(float value) {
  const engine::Vector3 s = LocalScale();
  SetLocalScale({s.x, value, value});
}

engine::Vector3 TransformPropertyExposer::LocalRotationEuler() const {
  return GetTransform().localEulerAngles();
}
void TransformPropertyExposer::SetLocalRotationEuler(const engine::Vector3& value) {
  GetTransform().SetLocalEulerAngles(value);
}
// The two other angles are written back as the transform reports them, in 0..360, not as they were
// once set: a Y set to -10 would go back in as 350.
void TransformPropertyExposer::SetRotationX(float value) {
  SetComponent(&Self::LocalRotationEuler, &Self::SetLocalRotationEuler, 0, value);
}
void TransformPropertyExposer::SetRotationY(float value) {
  SetComponent(&Self::LocalRotationEuler, &Self::SetLocalRotationEuler, 1, value);
}
void TransformPropertyExposer::SetRotationZ(float value) {
  SetComponent(&Self::LocalRotationEuler, &Self::SetLocalRotationEuler, 2, value);
}
