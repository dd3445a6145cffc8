/*
 * Checks that a click leads to a quit request, both through a button the component adds itself and
 * through one assigned from another object, and that disabling the component cuts the connection.
 */
#include "game/shell/application_quit_button.h"

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "tests/support/engine_fixture.h"

namespace {

using Sandvoll::Brattefjell::ApplicationQuitButton;

class ApplicationQuitButtonTest : public testsupport::EngineTest {
 protected:
  void TearDown() override {
    // The quit request is application-wide and would otherwise carry over into the next test,
    // where a check for no request would fail.
    engine::Application::ClearQuit();
    EngineTest::TearDown();
  }
};

TEST_F(ApplicationQuitButtonTest, WithoutAButtonSetItQuitsThroughTheOneOnItsObject) {
  engine::SceneObject* object = engine::SceneObject::Create("Quit");
  auto* quit = object->AddComponent<ApplicationQuitButton>();
  engine::ui::Button* own = object->GetComponent<engine::ui::Button>();
  ASSERT_NE(own, nullptr) << "added when missing";
  EXPECT_EQ(quit->Button(), own);
  own->onClick.Invoke();
  EXPECT_TRUE(engine::Application::quitRequested());
}

TEST_F(ApplicationQuitButtonTest, ItListensToTheSetButtonOnlyWhileEnabled) {
  auto* button = engine::SceneObject::Create("Elsewhere")->AddComponent<engine::ui::Button>();
  engine::SceneObject* object = engine::SceneObject::Create("Quit");
  // Kept inactive until the button is assigned; enabled earlier, the component would add a button
  // to its own object and the null check below would fail.
  object->SetActive(false);
  auto* quit = object->AddComponent<ApplicationQuitButton>();
  quit->button = engine::Ref<engine::ui::Button>(button);
  object->SetActive(true);
  EXPECT_EQ(object->GetComponent<engine::ui::Button>(), nullptr);
  object->SetActive(false);
  button->onClick.Invoke();
  EXPECT_FALSE(engine::Application::quitRequested()) << "a disabled quit button does nothing";
  object->SetActive(true);
  object->SetActive(true);  // enabling twice still subscribes once
  // One listener also shows that the earlier disabling removed the first one.
  EXPECT_EQ(button->onClick.Count(), 1u);
  button->onClick.Invoke();
  EXPECT_TRUE(engine::Application::quitRequested());
}

}  // namespace
