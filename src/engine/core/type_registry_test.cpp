/*
 * Checks that a three-level class chain registered from the most derived type down to its root
 * still links up, so that depth, inherited fields and names resolve once the root registers. The
 * registry is shared by the whole process, so these types stay registered after the test ends.
 */
#include "engine/core/type_registry.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

class Hull : public Component {
 public:
  int plates = 0;
};
class Deck : public Hull {
 public:
  int hatches = 0;
};
class Bridge : public Deck {};

TEST(TypeRegistryTest, AKindRegisteredBeforeItsBaseStillFindsTheBasesFields) {
  // Registration order across files is not fixed: the most derived comes first here.
  TypeRegistry::Register<Bridge>("Tests.Registry.Bridge").BaseType<Deck>();
  TypeRegistry::Register<Deck>("Tests.Registry.Deck")
      .BaseType<Hull>()
      .Field("hatches", &Deck::hatches);
  // Holds only if nothing earlier in the process has registered Hull.
  EXPECT_EQ(TypeRegistry::Find(typeid(Hull)), nullptr) << "named as a base only, not registered";
  TypeRegistry::Register<Hull>("Tests.Registry.Hull").Field("plates", &Hull::plates);

  const TypeInfo* bridge = TypeRegistry::Find(typeid(Bridge));
  const TypeInfo* hull = TypeRegistry::Find(typeid(Hull));
  ASSERT_NE(bridge, nullptr);
  ASSERT_NE(hull, nullptr);
  EXPECT_EQ(bridge->base, TypeRegistry::Find(typeid(Deck)));
  EXPECT_TRUE(bridge->IsA(*hull));
  // Bridge to Deck is one step and Deck to Hull the second.
  EXPECT_EQ(bridge->DepthBelow(*hull), 2);
  const FieldInfo* plates = bridge->FindField("plates");
  ASSERT_NE(plates, nullptr);
  ASSERT_NE(bridge->FindField("hatches"), nullptr);
  Bridge b;
  // The setter was bound to Hull and casts the object to it, which is valid because Bridge derives
  // from Hull.
  plates->setter(&b, nlohmann::json(7));
  EXPECT_EQ(b.plates, 7);
  EXPECT_EQ(hull->fullName, "Tests.Registry.Hull");
  EXPECT_EQ(TypeRegistry::FindByName("Hull"), hull);
}

}  // namespace
}  // namespace engine
