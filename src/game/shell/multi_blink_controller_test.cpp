#include "game/shell/multi_blink_controller.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace {

// A blink control that only remembers whether it was told to blink, and how often.
class CountingBlink : public Core::Tweening::ProxiableBlinkControl {
 public:
  bool blinking = false;
  int starts = 0, stops = 0;
  bool IsBlinking() const override { return blinking; }
  void SetBlinkingState(bool shouldBlink) override {
    shouldBlink ? StartBlinking() : StopBlinking();
  }
  void StartBlinking() override {
    blinking = true;
    ++starts;
  }
  void StopBlinking() override {
    blinking = false;
    ++stops;
  }
  void ToggleBlinking() override { SetBlinkingState(!blinking); }

 protected:
  void OnAwake() override {}
};

class MultiBlinkControllerTest : public testsupport::EngineTest {
 protected:
  // A group on an inactive object, so its fields are set before it wakes.
  Sandvoll::MultiBlinkController* Group(bool controlsChildren) {
    groupObject = engine::SceneObject::Create("Group");
    groupObject->SetActive(false);
    auto* group = groupObject->AddComponent<Sandvoll::MultiBlinkController>();
    group->controlsChildBlinkers = controlsChildren;
    return group;
  }
  CountingBlink* Child(const char* name, bool active = true) {
    engine::SceneObject* child = engine::SceneObject::CreateChild(name, *groupObject);
    child->SetActive(active);
    return child->AddComponent<CountingBlink>();
  }
  engine::SceneObject* groupObject = nullptr;
};

TEST_F(MultiBlinkControllerTest, AWakingGroupTakesItsChildrenOnceAndNeverItself) {
  auto* group = Group(true);
  CountingBlink* lit = Child("Lit");
  CountingBlink* dormant = Child("Dormant", false);
  group->blinkers.emplace_back(lit);    // listed in the scene as well
  group->blinkers.emplace_back(group);  // and the group itself
  groupObject->SetActive(true);
  ASSERT_EQ(group->blinkers.size(), 2u);
  EXPECT_EQ(group->blinkers[0].Get(), lit);
  EXPECT_EQ(group->blinkers[1].Get(), dormant) << "inactive children count too";
}

TEST_F(MultiBlinkControllerTest, TheGroupBlinksWhileAnyMemberDoesAndSwitchesThemAll) {
  auto* group = Group(false);
  CountingBlink* a = Child("A");
  CountingBlink* b = Child("B");
  group->blinkers = {engine::Ref<Core::Tweening::ProxiableBlinkControl>(a),
                     engine::Ref<Core::Tweening::ProxiableBlinkControl>(b),
                     engine::Ref<Core::Tweening::ProxiableBlinkControl>(group)};
  groupObject->SetActive(true);
  EXPECT_FALSE(group->IsBlinking());
  b->blinking = true;
  EXPECT_TRUE(group->IsBlinking());

  group->ToggleBlinking();  // blinking, so everything stops
  EXPECT_FALSE(a->blinking);
  EXPECT_FALSE(b->blinking);
  group->SetBlinkingState(true);
  EXPECT_TRUE(a->blinking && b->blinking);
  EXPECT_EQ(a->starts, 1);
  group->StopBlinking();
  EXPECT_EQ(b->stops, 2);
  // A group listed in its own list neither starts nor stops itself, so nothing recurses.
  EXPECT_FALSE(group->IsBlinking());
}

}  // namespace
