#include "game/shell/time_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/input.h"
#include "engine/core/key_names.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Input;
using engine::KeyCode;
using Vaq::Dunmarrow::TimeController;

class TimeControllerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    controller = engine::SceneObject::Create("Time")->AddComponent<TimeController>();
    Frames(1);
  }
  void TearDown() override {
    engine::Time::SetTimeScale(1.0f);
    EngineTest::TearDown();
  }
  // One frame per character; "*" is a click of the left mouse button.
  static void Type(const std::string& keys) {
    for (char c : keys) {
      if (c == '*') {
        Input::ClickMouseButton(0);
      } else {
        Input::PressKey(engine::KeyNames::FromShortName(std::string(1, c)));
      }
      Frames(1);
    }
    Frames(1);  // the switch follows one frame after the last key
  }
  TimeController* controller = nullptr;
};

TEST_F(TimeControllerTest, OnlyTheWholeSequenceInARowSwitchesTheControllerOn) {
  struct Case {
    const char* typed;
    bool active;
  };
  const Case cases[] = {
      {"quenbirt", true},          {"quenbir", false},
      {"quexnbirt", false},         // a wrong key starts over
      {"que*nbirt", false},         // a click is a wrong key too
      {"quequenbirt", false},       // a wrong key is no first key of a new try
      {"quexquenbirt", true},       // the try after a wrong key counts
      {"quenbirtquenbirt", false},  // again switches off
  };
  for (const Case& c : cases) {
    controller->isActive = false;
    controller->currentUnlockSequenceIndex = 0;
    Type(c.typed);
    EXPECT_EQ(controller->isActive, c.active) << c.typed;
  }
}

TEST_F(TimeControllerTest, WhileOnTheMiddleButtonOrTheNineGivesNormalSpeedBack) {
  engine::Time::SetTimeScale(0.0f);
  Input::ClickMouseButton(2);
  Frames(1);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "switched off, it leaves the scale alone";

  Type("quenbirt");
  ASSERT_TRUE(controller->isActive);
  EXPECT_TRUE(log.Contains("IsActive = True"));
  Input::ClickMouseButton(2);
  Frames(1);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);

  engine::Time::SetTimeScale(0.5f);
  Input::SetKey(KeyCode::Alpha9, true);
  Frames(1);
  EXPECT_EQ(engine::Time::timeScale(), 0.5f) << "the nine acts when it goes up";
  Input::SetKey(KeyCode::Alpha9, false);
  Frames(1);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_EQ(controller->currentTimeScale, 1.0f);
}

}  // namespace
