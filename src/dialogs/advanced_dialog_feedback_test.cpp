/*
 * Drives the reflection window through real frames and simulated mouse input, and checks its
 * texts, its closing rules and the control it hands back. The player that is frozen and released
 * comes from the base fixture.
 */
#include "dialogs/advanced_dialog_feedback.h"

#include <gtest/gtest.h>

#include "dialogs/models/dialog_node.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "tests/support/dialog_runner_fixture.h"

namespace Core {
namespace {

using State = Dialogs::IDialogPlayer::ControlState;

class AdvancedDialogFeedbackTest : public testsupport::DialogRunnerTest {
 protected:
  void SetUp() override {
    DialogRunnerTest::SetUp();
    feedback = engine::SceneObject::Create("Reflection")->AddComponent<AdvancedDialogFeedback>();
    // One frame lets Start run before the test body. Start resets IsShowing and HasRead, so
    // running it after a reflection was opened would undo the opening.
    Frames(1, 0.1f);
  }
  static std::shared_ptr<Dialogs::Models::DialogNode> Reflection(const std::string& phrase,
                                                                 const std::string& text) {
    auto node = std::make_shared<Dialogs::Models::DialogNode>();
    node->LanguageSpecifications->push_back({"english", phrase, text});
    return node;
  }
  // The press lasts one frame and the release another, so each click moves time on by 0.2 s.
  static void Click() {
    engine::Input::SetMouseButton(0, true);
    Frames(1, 0.1f);
    engine::Input::SetMouseButton(0, false);
    Frames(1, 0.1f);
  }

  AdvancedDialogFeedback* feedback = nullptr;
};

TEST_F(AdvancedDialogFeedbackTest, AReflectionShowsItsTextsWithLineBreaks) {
  feedback->SetFeedbackNode(Reflection("Look\\naround.", "Oil\\nburns."));
  EXPECT_EQ(feedback->Phrase(), "Look\naround.");
  EXPECT_EQ(feedback->Feedback(), "Oil\nburns.");
  EXPECT_TRUE(feedback->IsShowing);
  EXPECT_FALSE(feedback->HasRead);
}

TEST_F(AdvancedDialogFeedbackTest, AClickAnywhereClosesOnlyAfterTheReadTime) {
  feedback->closeByClickingAnywhere = true;
  feedback->SetFeedbackNode(Reflection("Read me.", ""));
  Frames(3, 0.1f);
  Click();  // about 0.5 s after opening
  EXPECT_TRUE(feedback->IsShowing);
  // Three frames, a click and these six frames make about 1.1 s, so the next press falls after the
  // default minimum of 1 s.
  Frames(6, 0.1f);
  Click();  // about 1.2 s
  EXPECT_FALSE(feedback->IsShowing);
  EXPECT_TRUE(feedback->HasRead);
}

TEST_F(AdvancedDialogFeedbackTest, WithTimeStoppedTheFirstClickCloses) {
  feedback->closeByClickingAnywhere = true;
  feedback->SetFeedbackNode(Reflection("Read me.", ""));
  // Time stops right after opening, so no reading time has passed when the click comes.
  engine::Time::SetTimeScale(0.0f);
  Click();
  EXPECT_FALSE(feedback->IsShowing);
  // The time scale is global and is put back to normal speed for whatever runs next.
  engine::Time::SetTimeScale(1.0f);
}

TEST_F(AdvancedDialogFeedbackTest, ClosingGivesBackTheControlTheLearnerHad) {
  struct Case {
    State before;
    State after;
    int ignoredNavigations;
  };
  for (const Case& c : std::vector<Case>{{State::PLAYER_CONTROLLER, State::PLAYER_CONTROLLER, 1},
                                         {State::FREEZE, State::FREEZE, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.before));
    player->state = c.before;
    // The same player serves both cases, so the count starts again for each.
    player->ignoredNavigations = 0;
    feedback->SetFeedbackNode(Reflection("Read me.", ""));
    EXPECT_EQ(player->state, State::FREEZE);
    EXPECT_TRUE(player->cursorFree);
    feedback->Close();
    EXPECT_EQ(player->state, c.after);
    EXPECT_EQ(player->ignoredNavigations, c.ignoredNavigations);
  }
}

}  // namespace
}  // namespace Core
