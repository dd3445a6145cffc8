/*
 * Checks which events a helper raises, and in which order, by comparing a string of letters. Make
 * builds the object, wires the letters and runs a frame so that the helper starts. The tests then
 * call the pointer handlers directly or switch the flag, and read the letters with Take.
 */
#include "player/interaction_helper.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "player/player_entity.h"
#include "player/pointer_interaction_fixture.h"
#include "player/pointer_interaction_listener.h"

namespace Core {
namespace {

using engine::ui::PointerEventData;

// A hatch with its listener and helper on one object; the helper's events are written down as
// T/F (true/false), c(hanged), O/N (over can/cannot), L (left), K/k (click can/cannot).
class InteractionHelperTest : public PointerInteractionTest {
 protected:
  // Writes the field rather than calling SetCanInteract, so nothing is announced before Start. The
  // letters are wired before the frame runs, which is why the start announcement is part of the
  // trace.
  InteractionHelper* Make(bool canInteract, bool withListener = true) {
    hatch_ = engine::SceneObject::Create("Hatch", scene_);
    hatch_->AddComponent<engine::BoxCollider>();
    if (withListener) listener_ = hatch_->AddComponent<PointerInteractionListener>();
    auto* helper = hatch_->AddComponent<InteractionHelper>();
    helper->canInteract = canInteract;
    auto add = [this](SceneEvent<>& event, char letter) {
      event.AddListener([this, letter] { seen += letter; });
    };
    add(helper->canInteractChangedEvents.onCanInteractTrue, 'T');
    add(helper->canInteractChangedEvents.onCanInteractFalse, 'F');
    helper->canInteractChangedEvents.onCanInteractChanged.AddListener(
        [this](bool) { seen += 'c'; });
    auto& enterExit = helper->InteractionEvents().EnterExitEvents();
    add(enterExit.onPointerOverCanInteract, 'O');
    add(enterExit.onPointerOverCannotInteract, 'N');
    add(enterExit.onPointerExited, 'L');
    auto& clicks = helper->InteractionEvents().ClickEvents();
    add(clicks.onClickedWhenCanInteract, 'K');
    add(clicks.onClickedWhenCannotInteract, 'k');
    Frames(1);
    return helper;
  }
  // The event system reaches every receiver on the object.
  void Enter() {
    PointerEventData data;
    for (auto* h : hatch_->GetComponents<engine::ui::IPointerEnterHandler>())
      h->OnPointerEnter(data);
  }
  void Click() {
    PointerEventData data;
    for (auto* h : hatch_->GetComponents<engine::ui::IPointerClickHandler>())
      h->OnPointerClick(data);
  }
  // Empties the trace as it returns it, so each expectation covers just what happened since the
  // last call.
  std::string Take() { return std::exchange(seen, {}); }

  engine::SceneObject* hatch_ = nullptr;
  PointerInteractionListener* listener_ = nullptr;
  std::string seen;
};

TEST_F(InteractionHelperTest, AnnouncesTheStartStateAndEveryChangeOnce) {
  auto* helper = Make(false);
  EXPECT_EQ(Take(), "Fc");
  helper->SetCanInteract(false);
  EXPECT_EQ(Take(), "");
  helper->SetCanInteract(true);
  EXPECT_EQ(Take(), "Tc");
}

TEST_F(InteractionHelperTest, SplitsHoverAndClickByTheFlagAndRepeatsHoverOnAChange) {
  auto* helper = Make(true);
  // Drops the "Tc" of the start state.
  Take();
  Enter();
  Click();
  EXPECT_EQ(Take(), "OK");
  helper->SetCanInteract(false);
  // The pointer is still over the hatch, so N follows. It comes after c because Make added its
  // listener before the helper added its own in Start.
  EXPECT_EQ(Take(), "FcN");
  Click();
  EXPECT_EQ(Take(), "k");
  // Not interactable: the change is announced but no hover is raised again.
  listener_->isInteractable = false;
  helper->SetCanInteract(true);
  EXPECT_EQ(Take(), "Tc");
}

TEST_F(InteractionHelperTest, FiltersOfTheListenerAreRespected) {
  Make(true);
  Take();
  // The helper hears clicks through the listener, so a click the listener holds back raises
  // neither K nor k.
  listener_->SetPointerClickEventEnabled(false);
  Click();
  EXPECT_EQ(Take(), "");
}

TEST_F(InteractionHelperTest, DestroyedHelperLeavesItsSourcesEvents) {
  auto* helper = Make(true);
  Take();
  engine::DestroyImmediate(helper);
  EXPECT_TRUE(listener_->OnPointerEnter().pointerEventAdaptors().empty());
  EXPECT_TRUE(listener_->OnPointerClick().pointerEventAdaptors().empty());
  // The listener still receives both calls, but the helper no longer hangs on its events.
  Enter();
  Click();
  EXPECT_EQ(Take(), "");
}

TEST_F(InteractionHelperTest, WithoutAnySourceItStaysInert) {
  auto* helper = Make(true, false);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Missing event source!"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "none found"), 1);
  // Start returned before announcing, so even "Tc" is absent.
  EXPECT_EQ(Take(), "");
  helper->SetCanInteract(false);
  // Flag events need no source.
  EXPECT_EQ(Take(), "Fc");
}

}  // namespace
}  // namespace Core
