/*
 * Contrasts the two SetText overloads on one panel: a string reaches the label untouched, while a
 * node goes through the base, which reworks the line and starts showing the panel. The fixture
 * sets up a hub with a dialog language, a stepped panel, a label and a supervisor before the test
 * body runs.
 */
#include "game/shell/npc_dialog_panel_mesh_text.h"

#include <gtest/gtest.h>

#include "app/brisdal_sim.h"
#include "engine/core/scene_object.h"
#include "tests/support/conversation_view_fixture.h"
#include "tests/support/misc_stepped_panel.h"
#include "tests/support/ui_test_scene.h"
#include "ui/panels/panel_supervisor.h"

namespace Tolvan::Pilot {
namespace {

using Core::Gui::PanelSupervision::TransitionState;
using testing_support::UiBuilder;

class NPCDialogPanelMeshTextTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::SceneObject::Create("BrisdalSim")
        ->AddComponent<Core::BrisdalSim>()
        ->SetDialogLanguage("english");
    engine::SceneObject& object = UiBuilder::Rect("NPCPanel", UiBuilder::Canvas().Owner()).Owner();
    panel = object.AddComponent<testsupport::SteppedPanel>();
    line = &UiBuilder::Label("Line", object, "");
    npc = object.AddComponent<NPCDialogPanelMeshText>();
    npc->npcText = line;
    engine::SceneObject::Create("Supervisor")
        ->AddComponent<Core::Gui::PanelSupervision::PanelSupervisor>();
  }

  testsupport::SteppedPanel* panel = nullptr;
  engine::ui::Text* line = nullptr;
  NPCDialogPanelMeshText* npc = nullptr;
};

TEST_F(NPCDialogPanelMeshTextTest, ATextLineIsShownExactlyAndTheNodeLineAsTheBase) {
  // The speaker prefix and the bracketed part resemble what the base reworks, so an unchanged
  // label shows that this overload bypasses it.
  npc->SetText(std::string("Player: [aside] Aye"));
  EXPECT_EQ(line->text(), "Player: [aside] Aye");
  EXPECT_EQ(panel->State(), TransitionState::Hidden);  // the caller shows the panel
  // ChCook is shown as the speaker Cook, and [stirs] is dropped.
  testsupport::NodeList nodes({"N:ChCook:Soup [stirs] is ready"});
  npc->SetText(nodes[0]);
  EXPECT_EQ(line->text(), "Cook: Soup is ready");
  EXPECT_EQ(panel->State(), TransitionState::ShowTransition);
}

}  // namespace
}  // namespace Tolvan::Pilot
