#pragma once

// A scene for the tutorial's tests: a message bubble (0.2 s transitions) with its supervisor and
// the user-message provider, and a learner whose controller reports what a test sets. Header only:
// it is used by tests that link the simulation library.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "foundation/localized_text.h"
#include "foundation/user_message_provider.h"
#include "player/i_player_controller.h"
#include "player/player_entity.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/misc_stepped_panel.h"
#include "ui/panels/panel_supervisor.h"
#include "ui/widgets/message_view_model.h"

namespace testsupport {

// A learner's controller whose movement flags the test sets.
class ScriptedController : public engine::Component, public Core::IPlayerController {
 public:
  void Freeze() override { frozen = true; }
  void Unfreeze() override { frozen = false; }
  bool IsFrozen() const override { return frozen; }
  void SetPosition(const engine::Transform& target) override {
    GetTransform().SetPosition(target.position());
  }
  bool IsMovingForward() const override { return forward; }
  bool IsMovingBackward() const override { return backward; }
  bool Enabled() const override { return enabled(); }
  void SetEnabled(bool value) override { engine::Component::SetEnabled(value); }
  engine::Vector3 DeltaPosition() const override { return {0, 0, 0}; }
  float AxisSensitivity() const override { return 1; }
  void SetAxisSensitivity(float /*sensitivity*/) override {}

  bool forward = false;
  bool backward = false;
  bool frozen = false;
};

class TutorialTest : public EngineTest {
 protected:
  static constexpr float kDt = 0.05f;
  static constexpr float kTransition = 0.2f;

  void SetUp() override {
    EngineTest::SetUp();
    engine::Scenes::CreateScene("Tutorial");
    engine::SceneObject* canvas = engine::SceneObject::Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    engine::SceneObject* bubbleObject = engine::SceneObject::CreateChild("MessageBubble", *canvas);
    panel = bubbleObject->AddComponent<SteppedPanel>();
    panel->SetTransitionDuration(kTransition);
    bubble = bubbleObject->AddComponent<Core::Gui::MessageViewModel>();
    engine::SceneObject::Create("Supervisor")
        ->AddComponent<Core::Gui::PanelSupervision::PanelSupervisor>();
    engine::SceneObject* providerObject = engine::SceneObject::Create("UserMessages");
    providerObject->SetActive(false);
    auto* provider = providerObject->AddComponent<Core::Utilities::UserMessageProvider>();
    provider->messagePanel = bubble;
    providerObject->SetActive(true);

    learner = engine::SceneObject::Create("Learner");
    controller = learner->AddComponent<ScriptedController>();
    engine::SceneObject::Create("Entity")->AddComponent<Core::PlayerEntity>()->playerReference =
        learner;
  }

  // Steps whole frames covering `seconds`.
  static void Seconds(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.5f), kDt); }
  // Long enough for a message to come up after another has gone.
  static void MessageUp() { Seconds(2 * kTransition + kDt); }
  bool Showing(const std::string& title) const {
    return panel->State() == Core::Gui::PanelSupervision::TransitionState::Shown &&
           bubble->Title() == title;
  }
  void Turn(float yaw) { learner->GetTransform().SetEulerAngles({0, yaw, 0}); }
  // A token as the table of the current language reads it.
  static std::string Text(const std::string& token) {
    return Core::Utilities::LocalizedText::ToText(Core::Utilities::LocalizedText(token));
  }

  SteppedPanel* panel = nullptr;
  Core::Gui::MessageViewModel* bubble = nullptr;
  engine::SceneObject* learner = nullptr;
  ScriptedController* controller = nullptr;
};

}  // namespace testsupport
