/*
 * Checks that changing one axis, or one group of scale axes, leaves the rest of the transform
 * alone, through direct calls and through the type registry. Each test starts from the fixture's
 * fresh object with a known position and scale, then reads the result back through the exposer.
 */
#include "foundation/transform_property_exposer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Vector3;

class TransformPropertyExposerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    object = engine::SceneObject::Create("Lever");
    exposer = object->AddComponent<TransformPropertyExposer>();
    // The six starting numbers all differ, and none is the 7 used in the table below, so a write
    // to the wrong axis cannot pass unnoticed.
    object->GetTransform().SetLocalPosition({1, 2, 3});
    object->GetTransform().SetLocalScale({4, 5, 6});
  }
  engine::SceneObject* object = nullptr;
  TransformPropertyExposer* exposer = nullptr;
};

TEST_F(TransformPropertyExposerTest, SingleComponentSettersKeepTheOthers) {
  struct Case {
    const char* name;
    std::function<void(TransformPropertyExposer&)> set;
    Vector3 position;
    Vector3 scale;
  };
  // Each row gives both expected vectors, so a position setter that disturbed the scale, or the
  // reverse, would fail too.
  const std::vector<Case> cases = {
      {"LocalPositionX", [](auto& e) { e.SetLocalPositionX(7); }, {7, 2, 3}, {4, 5, 6}},
      {"LocalPositionY", [](auto& e) { e.SetLocalPositionY(7); }, {1, 7, 3}, {4, 5, 6}},
      {"LocalPositionZ", [](auto& e) { e.SetLocalPositionZ(7); }, {1, 2, 7}, {4, 5, 6}},
      {"ScaleX", [](auto& e) { e.SetScaleX(7); }, {1, 2, 3}, {7, 5, 6}},
      {"ScaleY", [](auto& e) { e.SetScaleY(7); }, {1, 2, 3}, {4, 7, 6}},
      {"ScaleZ", [](auto& e) { e.SetScaleZ(7); }, {1, 2, 3}, {4, 5, 7}},
      {"UniformScaleXyZ", [](auto& e) { e.SetUniformScaleXyZ(7); }, {1, 2, 3}, {7, 7, 7}},
      {"UniformScaleXY", [](auto& e) { e.SetUniformScaleXY(7); }, {1, 2, 3}, {7, 7, 6}},
      {"UniformScaleXZ", [](auto& e) { e.SetUniformScaleXZ(7); }, {1, 2, 3}, {7, 5, 7}},
      {"UniformScaleYZ", [](auto& e) { e.SetUniformScaleYZ(7); }, {1, 2, 3}, {4, 7, 7}},
  };
  for (const Case& c : cases) {
    // The rows share one object, so both vectors are put back first; otherwise the 7 written by
    // one row would show up in the next.
    object->GetTransform().SetLocalPosition({1, 2, 3});
    object->GetTransform().SetLocalScale({4, 5, 6});
    c.set(*exposer);
    EXPECT_EQ(exposer->LocalPosition(), c.position) << c.name;
    EXPECT_EQ(exposer->LocalScale(), c.scale) << c.name;
  }
}

TEST_F(TransformPropertyExposerTest, RotationAxisSetterKeepsTheOtherAngles) {
  exposer->SetLocalRotationEuler({10, 0, 0});
  exposer->SetRotationY(90);
  const Vector3 e = exposer->LocalRotationEuler();
  // Angles are compared within 1e-3, which allows for rounding on their way through the transform.
  EXPECT_NEAR(e.x, 10, 1e-3);
  EXPECT_NEAR(e.y, 90, 1e-3);
  EXPECT_NEAR(e.z, 0, 1e-3);
  EXPECT_NEAR(exposer->RotationX(), 10, 1e-3);
  // A third axis is set on top of the two earlier ones, to show that Y stays at 90 when the whole
  // triple is written again.
  exposer->SetRotationZ(30);
  EXPECT_NEAR(exposer->RotationZ(), 30, 1e-3);
  EXPECT_NEAR(exposer->RotationY(), 90, 1e-3);
}

TEST_F(TransformPropertyExposerTest, PropertiesAreReachableByName) {
  const engine::TypeInfo* info = engine::TypeRegistry::Find(typeid(TransformPropertyExposer));
  ASSERT_NE(info, nullptr);
  const engine::PropertyInfo* x = info->FindProperty("LocalPositionX");
  ASSERT_NE(x, nullptr);
  // The exposer is passed as a plain engine object; the registered lambda casts it back to its own
  // type.
  x->setter(exposer, engine::Value(5.5f));
  EXPECT_FLOAT_EQ(x->getter(exposer).ToFloat(), 5.5f);
  const engine::PropertyInfo* uniform = info->FindProperty("UniformScaleXyZ");
  ASSERT_NE(uniform, nullptr);
  EXPECT_FALSE(uniform->getter);  // write-only
  // An integer value is given on purpose: the setter converts it to 2.0 and fills all three scale
  // components.
  uniform->setter(exposer, engine::Value(2));
  EXPECT_EQ(exposer->LocalScale(), Vector3(2, 2, 2));
  const engine::PropertyInfo* position = info->FindProperty("LocalPosition");
  ASSERT_NE(position, nullptr);
  // A string is no vector, so the setter throws before writing. The next check therefore still
  // finds the 5.5 set by name above, beside the fixture's 2 and 3.
  EXPECT_THROW(position->setter(exposer, engine::Value("up")), std::invalid_argument);
  EXPECT_EQ(exposer->LocalPosition(), Vector3(5.5f, 2, 3));
}

}  // namespace
