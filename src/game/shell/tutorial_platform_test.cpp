/*
 * Runs the tutorial component once as on a touch device and once as on a desktop, and checks which
 * picture is active and which text is shown.
 */
#include "game/shell/tutorial_platform.h"

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "tests/support/engine_fixture.h"

namespace {

class TutorialPlatformTest : public testsupport::EngineTest {};

TEST_F(TutorialPlatformTest, ShowsThePictureAndTheInstructionOfTheDevice) {
  struct Case {
    engine::RuntimePlatform platform;
    bool touch;
  } cases[] = {{engine::RuntimePlatform::Android, true},
               {engine::RuntimePlatform::LinuxPlayer, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.touch ? "touch" : "mouse");
    // The platform has to be set before the frame runs, because Start reads it and nothing updates
    // the choice later.
    engine::Application::SetPlatform(c.platform);
    engine::SceneObject* touch = engine::SceneObject::Create("Touch");
    engine::SceneObject* mouse = engine::SceneObject::Create("Mouse");
    auto* text = engine::SceneObject::Create("Text")->AddComponent<engine::ui::Text>();
    auto* tutorial = engine::SceneObject::Create("Tutorial")->AddComponent<TutorialPlatform>();
    tutorial->touchImage = touch;
    tutorial->mouseImage = mouse;
    tutorial->instructionText = text;
    // One frame lets Start run; the references must be in place by then.
    Frames(1);
    // Exactly one picture may be active, so both are checked in both cases.
    EXPECT_EQ(touch->activeSelf(), c.touch);
    EXPECT_EQ(mouse->activeSelf(), !c.touch);
    // Without a texts table the token itself is what a lookup gives back.
    EXPECT_NE(text->text().find(c.touch ? "TutorialInfo_touch" : "TutorialInfo_mouse"),
              std::string::npos)
        << text->text();
  }
}

}  // namespace
