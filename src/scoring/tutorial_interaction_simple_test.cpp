/*
 * Checks the click-to-complete tutorial step without a coordinator. The tests build a lamp object
 * with different listener arrangements, ask it for its task and drive that task by hand. They
 * cover visibility through the task's life, where the click listener is found, and the case in
 * which none can be.
 */
#include "scoring/tutorial_interaction_simple.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/physics/collider.h"
#include "engine/ui/rect_transform.h"
#include "player/pointer_interaction_listener.h"
#include "scoring/user_task.h"
#include "tests/support/tutorial_fixture.h"
#include "ui/widgets/bind_ui_element_to_world_object.h"
#include "ui/widgets/tooltip_stem.h"

namespace Core {
namespace {

class TutorialInteractionSimpleTest : public testsupport::TutorialTest {
 protected:
  void SetUp() override {
    TutorialTest::SetUp();
    engine::SceneObject* stemObject = &engine::ui::RectTransform::Create("Stem")->Owner();
    stem = stemObject->AddComponent<Gui::TooltipStem>();
    // Starts disabled, so that finding it enabled later proves the task's start handler did it.
    stem->SetEnabled(false);
    binding = stemObject->AddComponent<Gui::BindUIElementToWorldObject>();
    // CreateTask looks up this component on the message panel's object for the stem source, which
    // would be null without it.
    engine::ui::RectTransform::Of(bubble->Owner());
  }
  // The interaction object as a scene would make it: set up, then woken.
  TutorialInteractionSimple* Interaction(bool listenerOnSelf, bool listenerBelow) {
    object = engine::SceneObject::Create("Lamp");
    object->SetActive(false);
    // The collider is present in each arrangement, so the tests also show that it is not used in
    // place of a listener.
    object->AddComponent<engine::BoxCollider>();
    if (listenerOnSelf) object->AddComponent<PointerInteractionListener>();
    if (listenerBelow) {
      engine::SceneObject* child = engine::SceneObject::CreateChild("Switch", *object);
      // An inactive child is found only if the search includes inactive objects.
      child->SetActive(false);
      child->AddComponent<PointerInteractionListener>();
    }
    auto* interaction = object->AddComponent<TutorialInteractionSimple>();
    interaction->toolTipStem = stem;
    object->SetActive(true);  // wakes, and hides itself
    return interaction;
  }

  engine::SceneObject* object = nullptr;
  Gui::TooltipStem* stem = nullptr;
  Gui::BindUIElementToWorldObject* binding = nullptr;
};

// Follows one task through hidden, activated, message visible and clicked, checking the object at
// each stage.
TEST_F(TutorialInteractionSimpleTest, ShownWhileItsTaskRunsAndCompletedByAClickOnceVisible) {
  TutorialInteractionSimple* interaction = Interaction(true, false);
  EXPECT_FALSE(object->activeSelf());
  TutorialTaskRegistration registration = interaction->TaskRegistration();
  ASSERT_NE(registration.Task, nullptr);
  EXPECT_EQ(registration.TutorialPhase, TutorialPhase::AfterPostDefaultTasks);
  EXPECT_EQ(registration.DesiredSubOrder, 0);
  UserTask& task = *registration.Task;
  EXPECT_EQ(task.Name(), Text("interacting_with_objects"));
  EXPECT_EQ(task.Instructions(), Text("click_on_object_to_interact"));
  PointerInteractionListenerBase* listener = interaction->Listener();
  ASSERT_EQ(listener, object->GetComponent<PointerInteractionListenerBase>());
  EXPECT_FALSE(listener->EventsActive());
  EXPECT_EQ(stem->StemSource(), bubble->Owner().GetComponent<engine::ui::RectTransform>());

  // Activation shows the object, but the start handler waits for the message, so clicks do not
  // count yet.
  task.Activate();
  EXPECT_TRUE(object->activeSelf());
  // A click before the message is visible counts for nothing.
  interaction->HandlePointerClick(nullptr);
  EXPECT_FALSE(interaction->isComplete);
  EXPECT_TRUE(object->activeSelf());

  MessageUp();
  ASSERT_TRUE(task.IsInstructionsShown());
  EXPECT_TRUE(listener->EventsActive());
  EXPECT_TRUE(stem->enabled());
  EXPECT_EQ(binding->Target(), object);

  listener->HandleOnPointerClick(nullptr);  // through the listener, as the pointer would
  EXPECT_TRUE(interaction->isComplete);
  EXPECT_FALSE(object->activeSelf());
  // No frame runs between the click and this check: the click handler updates the task itself.
  EXPECT_TRUE(task.IsFinished());
}

// The lamp has a collider of its own, yet the listener on the child is preferred and none is added
// to the lamp.
TEST_F(TutorialInteractionSimpleTest, ListenerIsTakenFromTheObjectOrBelowIt) {
  TutorialInteractionSimple* interaction = Interaction(false, true);
  ASSERT_NE(interaction->TaskRegistration().Task, nullptr);
  EXPECT_EQ(interaction->Listener()->Owner().Name(), "Switch");
  // Asked again, it subscribes its click once only.
  interaction->TaskRegistration();
  EXPECT_EQ(interaction->Listener()->OnPointerClick().RuntimeListenerCount(), 1);
}

// The collider search skips inactive objects and the lamp hid itself on waking, so no listener is
// added. No earlier task exists to fall back on, so the registration carries null.
TEST_F(TutorialInteractionSimpleTest, HiddenObjectWithOnlyAColliderOffersNoTask) {
  TutorialInteractionSimple* interaction = Interaction(false, false);
  EXPECT_EQ(interaction->TaskRegistration().Task, nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, TutorialInteractionSimple::kMissingListener), 1);
  EXPECT_EQ(object->GetComponent<PointerInteractionListenerBase>(), nullptr);
}

}  // namespace
}  // namespace Core
