/*
 * Checks the conversation's speaker line in both of its modes. With a supervised panel, dialog
 * lines are turned into nodes and the shown text is compared, along with the panel's transition.
 * Without one, the component must warn and switch its own scene object. The fixture provides the
 * simulation object with its dialog language set to English.
 */
#include "ui/widgets/npc_dialog_panel.h"

#include <gtest/gtest.h>

#include "app/brisdal_sim.h"
#include "engine/core/scene_object.h"
#include "tests/support/conversation_view_fixture.h"
#include "tests/support/misc_stepped_panel.h"
#include "tests/support/ui_test_scene.h"
#include "ui/panels/panel_supervisor.h"

namespace Core::Gui {
namespace {

using testsupport::NodeList;

class NPCDialogPanelTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::SceneObject::Create("BrisdalSim")
        ->AddComponent<BrisdalSim>()
        ->SetDialogLanguage("english");
  }
};

TEST_F(NPCDialogPanelTest, TheLineReadsSpeakerColonPhrase) {
  struct Case {
    std::string line, shown;
  } cases[] = {{"P:Ready, sir.", "Player: Ready, sir."},
               {"N:ChCook:Lunch is served.", "Cook: Lunch is served."},
               {"N:chcook:Lunch is served.", "chcook: Lunch is served."},
               {"N:Captain:Yes [nods] sure", "Captain: Yes sure"},
               {"N:Captain:[aside] Hello", "Captain: Hello"}};
  auto v = testsupport::ConversationView<testsupport::SteppedPanel>::Build();
  engine::SceneObject::Create("Supervisor")->AddComponent<PanelSupervision::PanelSupervisor>();
  v.InitSubScripts();
  for (const Case& c : cases) {
    NodeList nodes({c.line});
    v.npc->SetText(nodes[0]);
    EXPECT_EQ(v.npcText->text(), c.shown) << c.line;
  }
  // The flag is already true while the panel is still in its show transition.
  EXPECT_TRUE(v.npc->IsVisible());
  EXPECT_EQ(v.npc->GetComponent<testsupport::SteppedPanel>()->State(),
            PanelSupervision::TransitionState::ShowTransition);
}

TEST_F(NPCDialogPanelTest, WithoutASupervisedPanelItWarnsAndSwitchesItsObject) {
  engine::ui::RectTransform& rect =
      testing_support::UiBuilder::Rect("Line", testing_support::UiBuilder::Canvas().Owner());
  auto* panel = rect.Owner().AddComponent<NPCDialogPanel>();
  // Called by hand, since this test creates no supervisor. Init switches the object off, so the
  // later SetText has to switch it on again.
  panel->Init();
  EXPECT_TRUE(log.Contains("Missing required component: "));
  EXPECT_FALSE(rect.Owner().activeSelf());
  NodeList nodes({"N:Captain:Hello"});
  panel->SetText(nodes[0]);
  EXPECT_TRUE(rect.Owner().activeSelf());
  panel->Hide(true);
  EXPECT_FALSE(rect.Owner().activeSelf());
  EXPECT_FALSE(panel->IsVisible());
}

}  // namespace
}  // namespace Core::Gui
