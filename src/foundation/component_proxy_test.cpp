/*
 * Wakes a proxy under each discovery preference and compares its source, component and transform
 * with the expected ones, then reads a proxy that has not woken yet. Three small component types
 * supply different inheritance depths, and their registration tells the engine which one derives
 * from which. The proxy's owner is switched off while the preference is set, because discovery
 * reads it on waking.
 */
#include "foundation/component_proxy.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "tests/support/engine_fixture.h"

namespace Core::Utilities {
namespace {

class Shallow : public engine::Component {};
class Middle : public engine::Component {};
class Deep : public Middle {};

// Registers the types before the tests run. Naming Middle as the base of Deep gives the chain
// Deep, Middle, Component, hence the depth of 2 expected below.
const bool kTypes = [] {
  engine::TypeRegistry::Register<Shallow>("Test.Shallow");
  engine::TypeRegistry::Register<Middle>("Test.Middle");
  engine::TypeRegistry::Register<Deep>("Test.Deep").BaseType<Middle>();
  return true;
}();

using Preference = ComponentProxy::ComponentDiscoveryPreference;

class ComponentProxyTest : public testsupport::EngineTest {};

TEST_F(ComponentProxyTest, DiscoveryByPreference) {
  auto* owner = engine::SceneObject::Create("Owner");
  auto* ownShallow = owner->AddComponent<Shallow>();
  auto* child = engine::SceneObject::CreateChild("Child", *owner);
  auto* childShallow = child->AddComponent<Shallow>();
  auto* childDeep = child->AddComponent<Deep>();

  struct Case {
    const char* name;
    Preference preference;
    engine::SceneObject* source;
    engine::Component* component;  // null: the source's transform
  };
  const Case cases[] = {
      {"transform", Preference::Transform, owner, nullptr},
      {"child transform", Preference::ChildTransform, child, nullptr},
      {"first non-transform", Preference::FirstNonTransform, owner, ownShallow},
      {"first of the child", Preference::FirstNonTransformChild, child, childShallow},
      {"deepest of the child", Preference::FirstNonTransformChildDeep, child, childDeep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An inactive owner holds back waking, so the preference set below is in place before the
    // proxy discovers anything.
    owner->SetActive(false);
    auto* proxy = owner->AddComponent<ComponentProxy>();
    proxy->fallbackComponentAssignmentPreference = c.preference;
    owner->SetActive(true);
    EXPECT_EQ(proxy->ComponentSource(), c.source);
    EXPECT_EQ(proxy->ProxyComponent(), c.component);
    if (!c.component) {
      EXPECT_EQ(proxy->ProxyTransform(), &c.source->GetTransform());
    }
    // Removed at once, so that each case starts with a single proxy on the owner.
    engine::Engine::DestroyImmediate(proxy);
  }
  // No such warning means that discovery ran on waking in every case and not in the accessors.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Initializing from access"), 0);
  EXPECT_EQ(ComponentProxy::InheritanceDepth(*childDeep), 2);
  EXPECT_EQ(ComponentProxy::InheritanceDepth(*childShallow), 1);
}

TEST_F(ComponentProxyTest, WithoutAChildTheOwnObjectServesAndTheWrapperChecksTheType) {
  auto* owner = engine::SceneObject::Create("Owner");
  owner->SetActive(false);
  auto* proxy = owner->AddComponent<ComponentProxy>();
  proxy->fallbackComponentAssignmentPreference = Preference::FirstNonTransformChild;
  // Accessed before it woke: it discovers on the access, with a warning.
  EXPECT_EQ(proxy->ProxyComponent(), proxy);  // the proxy itself is the first component
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Initializing from access"), 1);
  EXPECT_EQ(proxy->ComponentSource(), owner);
  // The proxy is no Shallow, so the cast inside fails and no wrapper is made.
  EXPECT_EQ(proxy->GetComponentWrapper<Shallow>(), nullptr);
  auto wrapper = proxy->GetComponentWrapper<ComponentProxy>();
  ASSERT_NE(wrapper, nullptr);
  // Goes through the wrapper's implicit conversion to a pointer.
  ComponentProxy* unwrapped = *wrapper;
  EXPECT_EQ(unwrapped, proxy);
}

}  // namespace
}  // namespace Core::Utilities
