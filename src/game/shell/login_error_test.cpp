/*
 * Exercises the overlay on a small hand-built scene: one object with a canvas group, a message
 * child and a retry child. The first case follows the overlay from hidden through the fade to
 * fully shown, and the second checks which stored action a retry runs.
 */
#include "game/shell/login_error.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "tests/support/engine_fixture.h"

namespace {

class LoginErrorTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Scenes::CreateScene("Login");
    auto* object = engine::SceneObject::Create("LoginError");
    group = object->AddComponent<engine::ui::CanvasGroup>();
    text = engine::SceneObject::CreateChild("Message", *object)->AddComponent<engine::ui::Text>();
    retry = engine::SceneObject::CreateChild("Retry", *object);
    // The overlay is added last because its Awake looks up the group and the text during
    // AddComponent; the first test finds it hidden without running a frame. The retry button can
    // be assigned afterwards, since ShowError is the first to read it.
    overlay = object->AddComponent<LoginError>();
    overlay->retryButton = retry;
  }

  engine::ui::CanvasGroup* group = nullptr;
  engine::ui::Text* text = nullptr;
  engine::SceneObject* retry = nullptr;
  LoginError* overlay = nullptr;
};

TEST_F(LoginErrorTest, StartsHiddenAndFadesInWithTheMessage) {
  EXPECT_EQ(LoginError::Instance.Get(), overlay);
  EXPECT_EQ(group->alpha, 0.0f);
  EXPECT_FALSE(group->blocksRaycasts);
  EXPECT_FALSE(group->interactable);

  overlay->ShowError("Failed to reach server!", std::nullopt);
  EXPECT_TRUE(group->blocksRaycasts) << "input is blocked at once, before the fade ends";
  EXPECT_TRUE(group->interactable);
  EXPECT_EQ(text->text(), "Failed to reach server!");
  EXPECT_FALSE(retry->activeSelf()) << "no action, no retry button";
  // Fifteen frames of 0.02 s cover 0.3 s of the 0.5 s fade, so alpha must lie between the ends.
  // Twenty more bring the total to 0.7 s, past its end.
  Frames(15, 0.02f);
  EXPECT_GT(group->alpha, 0.0f);
  EXPECT_LT(group->alpha, 1.0f);
  Frames(20, 0.02f);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
}

TEST_F(LoginErrorTest, RetryRunsTheLastActionAndLeavesTheOverlayShown) {
  overlay->Retry();  // nothing stored yet: nothing happens
  int first = 0;
  int second = 0;
  overlay->ShowError("a", LoginError::Action([&] { ++first; }));
  // The second error replaces both message and action, so the one retry below must raise `second`
  // and leave `first` at 0.
  overlay->ShowError("b", LoginError::Action([&] { ++second; }));
  EXPECT_TRUE(retry->activeSelf());
  overlay->Retry();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(text->text(), "b");
  EXPECT_TRUE(group->blocksRaycasts);
}

}  // namespace
