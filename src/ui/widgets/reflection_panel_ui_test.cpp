/*
 * Exercises the reflection panel against a real hub, player control and text rectangle, built anew
 * for each test. The tests follow a full open and close, scroll by injecting wheel input and
 * running one frame, and repeat the calls after the collaborators have been destroyed.
 */
#include "ui/widgets/reflection_panel_ui.h"

#include <gtest/gtest.h>

#include "app/brisdal_sim.h"
#include "dialogs/advanced_dialog_feedback.h"
#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "player/player.h"
#include "player/player_control.h"
#include "tests/support/engine_fixture.h"
#include "ui/widgets/combat_text_spawner.h"

namespace Core {
namespace {

class ReflectionPanelUITest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The hub gets its expected object name, and the feedback is attached to it below, since the
    // panel reaches the feedback only through the hub.
    hub = engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
    feedback =
        engine::SceneObject::Create("ReflectionPanel")->AddComponent<AdvancedDialogFeedback>();
    hub->SetAdvancedDialogFeedback(engine::Ref<AdvancedDialogFeedback>(feedback));
    engine::SceneObject* body = engine::SceneObject::Create("Player");
    control = body->AddComponent<PlayerControl>();
    control->debug = false;
    body->AddComponent<Player>();
    text = engine::ui::RectTransform::Create("Text");
    // Three distinct values, with y away from -15, let a test tell a reset of y from a change to x
    // or z.
    text->SetAnchoredPosition3D({7, 40, 2});
    panel = engine::SceneObject::Create("Reflection")->AddComponent<ReflectionPanelUI>();
    panel->textObject = engine::Ref<engine::ui::RectTransform>(text);
  }

  BrisdalSim* hub = nullptr;
  AdvancedDialogFeedback* feedback = nullptr;
  PlayerControl* control = nullptr;
  engine::ui::RectTransform* text = nullptr;
  ReflectionPanelUI* panel = nullptr;
};

TEST_F(ReflectionPanelUITest, ShowingHoldsTheLearnerAndClosingMarksTheReflectionRead) {
  // Both flags start opposite to what the panel should set, so the checks cannot pass on values
  // that were there before.
  hub->SetIsRunning(true);
  feedback->HasRead = false;

  panel->ShowReflection("Why did the alarm matter?");
  EXPECT_EQ(panel->Text(), "Why did the alarm matter?");
  EXPECT_TRUE(panel->isActive);
  EXPECT_TRUE(control->IsPaused());
  EXPECT_FALSE(hub->IsRunning());
  // Opening alone must not count as reading; the flag changes only on closing.
  EXPECT_FALSE(feedback->HasRead);
  // Only y is reset; x and z stay.
  EXPECT_EQ(text->anchoredPosition3D(), engine::Vector3(7, -15, 2));
  // Without floating texts the older spawner is made and hides its texts.
  EXPECT_TRUE(CombatTextSpawner::Exists());

  panel->OnCloseReflection();
  EXPECT_FALSE(panel->isActive);
  EXPECT_FALSE(control->IsPaused());
  EXPECT_TRUE(hub->IsRunning());
  EXPECT_TRUE(feedback->HasRead);
}

TEST_F(ReflectionPanelUITest, WheelScrollsTheTextOnlyWhileOpen) {
  struct Case {
    float wheel;
    float y;
  };
  // Wheel down moves the text up the screen (anchored y plus one step).
  const Case cases[] = {{-1.0f, 0.0f}, {1.0f, -30.0f}, {0.0f, -15.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wheel);
    // Reopening puts y back to -15, so each case starts from the same place and does not build on
    // the one before.
    panel->ShowReflection("text");
    engine::Input::AddScroll({0, c.wheel});
    // The wheel is read in Update(), so one frame has to run before y can change.
    Frames(1);
    EXPECT_FLOAT_EQ(text->anchoredPosition3D().y, c.y);
    panel->OnCloseReflection();
  }
  // The panel is closed by now and y is still -15 from the last case, so a wheel step that got
  // through would show as 0.
  engine::Input::AddScroll({0, -1});
  Frames(1);
  EXPECT_FLOAT_EQ(text->anchoredPosition3D().y, -15.0f);
}

TEST_F(ReflectionPanelUITest, WorksWithoutHubPlayerOrTextObject) {
  engine::DestroyImmediate(&hub->Owner());
  // Control and player sit on the same object, so this removes both.
  engine::DestroyImmediate(&control->Owner());
  engine::DestroyImmediate(&text->Owner());
  panel->ShowReflection("alone");
  // With the text gone, the move must end at the empty reference check.
  panel->MoveTextUp();
  panel->OnCloseReflection();
  EXPECT_FALSE(panel->isActive);
  // Exceptions are looked for in the log as well, since one caught and logged on the way would not
  // fail the test by itself.
  EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0);
}

}  // namespace
}  // namespace Core
