/*
 * Checks the filter's answers for each mode, then the editing of its list. The first test goes
 * through the component that holds a filter, with a fresh component per table row so that no entry
 * or mode carries over. The second works on a bare filter.
 */
#include "foundation/serializable_scene_object_filter.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "foundation/scene_object_filter.h"
#include "tests/support/engine_fixture.h"

namespace Core::Utilities {
namespace {

using Mode = SerializableSceneObjectFilter::ObjectFilterMode;

class SceneObjectFilterTest : public testsupport::EngineTest {};

TEST_F(SceneObjectFilterTest, WhiteAndBlackLists) {
  auto* listed = engine::SceneObject::Create("Listed");
  auto* other = engine::SceneObject::Create("Other");
  struct Case {
    const char* name;
    Mode mode;
    bool withEntry;
    bool listedPasses, otherPasses;
  };
  // The last row casts 7, which is neither enumerator, to reach the result after the switch.
  const Case cases[] = {
      {"empty whitelist allows nothing", Mode::Whitelisting, false, false, false},
      {"whitelist", Mode::Whitelisting, true, true, false},
      {"empty blacklist allows everything", Mode::Blacklisting, false, true, true},
      {"blacklist", Mode::Blacklisting, true, false, true},
      {"unknown mode allows nothing", static_cast<Mode>(7), true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* filter = engine::SceneObject::Create("Filter")->AddComponent<SceneObjectFilter>();
    filter->filter.filteringMode = c.mode;
    if (c.withEntry) filter->filter.Add(listed);
    // Asking through the interface also tests that the component passes the question on to its
    // inner filter.
    const ISceneObjectFilter& asInterface = *filter;
    EXPECT_EQ(asInterface.Allows(listed), c.listedPasses);
    EXPECT_EQ(asInterface.Allows(other), c.otherPasses);
  }
}

TEST_F(SceneObjectFilterTest, AddOnceRemoveFirst) {
  auto* object = engine::SceneObject::Create("Object");
  SerializableSceneObjectFilter filter;
  filter.Add(object);
  filter.Add(object);
  EXPECT_EQ(filter.filterList.size(), 1u);
  filter.Remove(object);
  EXPECT_TRUE(filter.filterList.empty());
  filter.Remove(object);  // not there: nothing
  // A new filter is in blacklisting mode, so the object passes again once it is off the list.
  EXPECT_TRUE(filter.Allows(object));
}

}  // namespace
}  // namespace Core::Utilities
