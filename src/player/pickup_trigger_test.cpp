/*
 * Runs the pick-up and material swap triggers on a small two-mesh scene and compares what the
 * learner would see. Look() condenses both renderers into one string, and Delivered() gives the
 * keys that the triggers sent. A test sets the trigger's fields first and then runs one frame,
 * because Start reads them there and records the materials.
 */
#include "player/pickup_trigger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"
#include "player/material_swap_trigger.h"
#include "player/reaction_fixture.h"

namespace Core {
namespace {

using Keys = std::vector<std::string>;
using State = PlayerControl::SmoothMotion;

engine::MaterialPtr Named(const std::string& name) {
  return std::make_shared<engine::Material>(name, "Standard");
}

// A fire blanket with one extra mesh (its bag), each in its own material.
class PickupTriggerTest : public ReactionTest {
 protected:
  // A template, so that the material swap trigger can be tested on the same two objects. Fields
  // set after this call still count, as long as no frame has run.
  template <class T>
  T* MakeBlanket() {
    blanket_ = engine::SceneObject::Create("Blanket", scene_);
    blanket_->AddComponent<engine::MeshRenderer>()->SetMaterials({Named("wool")});
    auto* trigger = blanket_->AddComponent<T>();
    trigger->_key = "blanket";
    bag_ = engine::SceneObject::Create("Bag", scene_);
    bag_->AddComponent<engine::MeshRenderer>()->SetMaterials({Named("canvas")});
    trigger->meshes.emplace_back(bag_);
    return trigger;
  }
  // "wool/canvas", with "-" for a hidden renderer.
  std::string Look() const {
    auto part = [](engine::SceneObject* o) {
      auto* r = o->GetComponent<engine::Renderer>();
      return (r->enabled() ? "" : "-") + r->sharedMaterials().front()->name();
    };
    return part(blanket_) + "/" + part(bag_);
  }

  engine::SceneObject* blanket_ = nullptr;
  engine::SceneObject* bag_ = nullptr;
};

// The learner stands on the x axis, so the x coordinate is the distance to the blanket. Talking
// and frozen learners at 2 m still fire, while an idle one at exactly 5 m does not.
TEST_F(PickupTriggerTest, FiresWithinFiveMetresWhateverTheControlDoes) {
  enum class Control { Idle, Talking, Frozen };
  struct Case {
    const char* name;
    Control control;
    float distance;
    bool fires;
  };
  const std::vector<Case> cases = {
      {"close", Control::Idle, 4.9f, true},
      {"exactly five metres", Control::Idle, 5.0f, false},
      {"talking", Control::Talking, 2.0f, true},
      {"frozen", Control::Frozen, 2.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp and TearDown are called by hand around each case, on top of the calls that gtest makes
    // around the whole test, so the fixture has to bear being set up twice in a row and torn down
    // twice in a row.
    SetUp();
    MakeLearner({c.distance, 0, 0});
    auto* trigger = MakeBlanket<PickupTrigger>();
    // All the firing distances exceed this 1 m, so a range check that used it would fail those
    // cases.
    trigger->interactionDistance = 1.0f;  // plays no part for a pick-up
    trigger->listenAtStart = true;
    Frames(1);
    if (c.control == Control::Talking) control_->SetIsTalking(true);
    if (c.control == Control::Frozen) control_->SetState(State::FREEZE);
    trigger->TryTrigger();
    EXPECT_EQ(Delivered(), c.fires ? Keys{"blanket"} : Keys{});
    EXPECT_EQ(trigger->hasPickedUp, c.fires);
    TearDown();
  }
}

TEST_F(PickupTriggerTest, TakingAndPuttingBackAlternateTheLook) {
  MakeLearner({1, 0, 0});
  auto* trigger = MakeBlanket<PickupTrigger>();
  trigger->seeThroughMaterials = {Named("ghost-wool"), Named("ghost-canvas")};
  trigger->listenAtStart = true;
  Frames(1);
  EXPECT_EQ(Look(), "wool/canvas");

  trigger->TryTrigger();  // taken away
  EXPECT_TRUE(trigger->hasPickedUp);
  // Hiding leaves the materials alone: the names are still the normal ones, and the see-through
  // pair arrives with the next SetListen(true).
  EXPECT_EQ(Look(), "-wool/-canvas");
  trigger->SetListen(true);  // the place to put it back shows
  EXPECT_EQ(Look(), "ghost-wool/ghost-canvas");

  trigger->TryTrigger();  // put back
  EXPECT_FALSE(trigger->hasPickedUp);
  EXPECT_EQ(Look(), "wool/canvas") << "back in its own materials";
  trigger->SetListen(true);
  EXPECT_EQ(Look(), "wool/canvas");
  EXPECT_EQ(Delivered(), (Keys{"blanket", "blanket"}));
}

// No learner is made here, since dressing at start needs none. The recorded materials must be wool
// and canvas although the object already looks see-through, which holds only if recording comes
// before dressing.
TEST_F(PickupTriggerTest, StartingPickedUpListensInSeeThroughMaterials) {
  auto* trigger = MakeBlanket<PickupTrigger>();
  trigger->seeThroughMaterials = {Named("ghost-wool"), Named("ghost-canvas")};
  trigger->startPickedUp = true;
  trigger->listenAtStart = true;
  Frames(1);
  EXPECT_TRUE(trigger->hasPickedUp);
  EXPECT_EQ(Look(), "ghost-wool/ghost-canvas");
  ASSERT_EQ(trigger->normalMaterials.size(), 2u);
  EXPECT_EQ(trigger->normalMaterials[0]->name(), "wool");
}

// The list has an entry for index 0 but none for index 1, so the blanket turns to ghost-wool and
// the bag keeps its canvas.
TEST_F(PickupTriggerTest, TooFewSeeThroughMaterialsLeaveTheRestAsTheyAre) {
  auto* trigger = MakeBlanket<PickupTrigger>();
  trigger->seeThroughMaterials = {Named("ghost-wool")};
  trigger->startPickedUp = true;
  trigger->listenAtStart = true;
  Frames(1);
  EXPECT_EQ(Look(), "ghost-wool/canvas");
}

// The swap touches the trigger's own renderer alone, so the bag reads canvas throughout. Listening
// puts on glow, firing brings back the recorded wool, and listening again puts glow on once more.
TEST_F(PickupTriggerTest, AMaterialSwapWearsItsMaterialExactlyWhileListening) {
  auto* trigger = MakeBlanket<MaterialSwapTrigger>();
  trigger->material = Named("glow");
  trigger->listenAtStart = true;
  Frames(1);
  EXPECT_EQ(Look(), "glow/canvas");
  EXPECT_EQ(trigger->originalMaterial->name(), "wool");
  trigger->ManualTrigger();
  EXPECT_EQ(Look(), "wool/canvas");
  trigger->SetListen(true);
  EXPECT_EQ(Look(), "glow/canvas");
}

}  // namespace
}  // namespace Core
