/*
 * Checks which events a BoolPropertyToggler fires, in which order and with which log lines, and
 * when TouchInputFaker counts as in use. Make wires listeners that append to events_, so a single
 * vector comparison covers both the choice and the order of events.
 */
#include "foundation/bool_property_toggler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "foundation/touch_input_faker.h"
#include "tests/support/engine_fixture.h"

namespace Core::Utilities {
namespace {

class BoolPropertyTogglerTest : public testsupport::EngineTest {
 protected:
  BoolPropertyToggler* Make(bool fireOnInit, bool debug) {
    auto* object = engine::SceneObject::Create("Switch");
    // Kept inactive until the settings and listeners are in place, so that Awake runs with them
    // when the object is activated below.
    object->SetActive(false);
    auto* toggler = object->AddComponent<BoolPropertyToggler>();
    toggler->internalName = "Lamp";
    toggler->fireEventsOnInit = fireOnInit;
    toggler->isDebugEnabled = debug;
    toggler->events.onFlipped.AddListener(
        [this](bool v) { events_.push_back(v ? "flipped:true" : "flipped:false"); });
    toggler->events.onBecameTrue.AddListener([this] { events_.push_back("true"); });
    toggler->events.onBecameFalse.AddListener([this] { events_.push_back("false"); });
    object->SetActive(true);
    return toggler;
  }
  std::vector<std::string> events_;
};

TEST_F(BoolPropertyTogglerTest, ToggleTwiceFiresBothWaysAndSameValueNothing) {
  BoolPropertyToggler* toggler = Make(false, true);
  EXPECT_TRUE(events_.empty());
  toggler->Toggle();
  toggler->Toggle();
  // Two toggles have already brought the value back to false, so this call must add nothing to the
  // four entries.
  toggler->SetValue(false);
  EXPECT_EQ(events_, (std::vector<std::string>{"flipped:true", "true", "flipped:false", "false"}));
  EXPECT_TRUE(log.Contains("Switch.Lamp = True"));
  EXPECT_TRUE(log.Contains("Switch.Lamp = False"));
}

TEST_F(BoolPropertyTogglerTest, FiresOnceWhenItWakesIfAsked) {
  Make(true, false);
  // No value has changed here: Awake announces the initial false by calling FireEvents directly.
  EXPECT_EQ(events_, (std::vector<std::string>{"flipped:false", "false"}));
  EXPECT_FALSE(log.Contains("Switch.Lamp"));
}

TEST_F(BoolPropertyTogglerTest, TouchInputFakerIsInUseOnlyWhenPresentAndActive) {
  EXPECT_FALSE(TouchInputFaker::IsInUse());
  EXPECT_FALSE(TouchInputFaker::Exists());  // asking created nothing
  auto* object = engine::SceneObject::Create("Faker");
  object->AddComponent<TouchInputFaker>();
  EXPECT_TRUE(TouchInputFaker::IsInUse());
  // The faker still exists after this, so the last check shows that presence alone is not enough.
  object->SetActive(false);
  EXPECT_FALSE(TouchInputFaker::IsInUse());
}

}  // namespace
}  // namespace Core::Utilities
