/*
 * Clicks an answer button between two instantly switching panels and checks what the button says,
 * what the speaker line says and which panels remain up. Dialogs are parsed from small XML texts,
 * so the phrase and tag take the same route as real dialog data. ShowAndClick puts both panels up
 * and writes a marker into the speaker line before each click, which makes every effect of the
 * click visible, including the absence of one.
 */
#include "game/shell/player_dialog_panel_alternative_mesh_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/brisdal_sim.h"
#include "dialogs/models/dialog.h"
#include "dialogs/models/dialog_node.h"
#include "dialogs/models/dialog_xml.h"
#include "engine/core/scene_object.h"
#include "game/shell/npc_dialog_panel_mesh_text.h"
#include "tests/support/conversation_view_fixture.h"
#include "tests/support/misc_stepped_panel.h"
#include "tests/support/ui_test_scene.h"
#include "ui/panels/panel_supervisor.h"

namespace Tolvan::Pilot {
namespace {

using Core::Gui::PanelSupervision::PanelSupervisor;
using Core::Gui::PanelSupervision::TransitionState;
using testing_support::UiBuilder;

// One player node with the phrase and, when given, one tag.
std::shared_ptr<Core::Dialogs::Models::Dialog> PlayerNode(const std::string& phrase,
                                                          const std::string& tag = {}) {
  // An empty tag leaves the whole Tags element out, which gives the tests a node without tags.
  const std::string tags = tag.empty() ? "" : "<Tags><Tag name=\"" + tag + "\"/></Tags>";
  // Phrase and tag are pasted in unescaped, so they must not contain characters such as "<" or "&"
  // that XML reserves.
  auto parsed = Core::Dialogs::Models::DialogXml::Parse(
      "<Dialog id=\"1\"><Name>Answers</Name><Roots><DialogNode id=\"1\" player=\"true\">"
      "<NPC name=\"Captain\" gender=\"Male\"/>" +
          tags + "<LanguageSpecifications><LanguageSpecification language=\"english\"><Phrase>" +
          phrase +
          "</Phrase></LanguageSpecification></LanguageSpecifications></DialogNode></Roots>"
          "</Dialog>",
      "answer test");
  EXPECT_TRUE(parsed) << parsed.Error();
  return parsed ? *parsed : nullptr;
}

// The answer panel "PlayerPanel" with one answer button, and the speaker line "NPCPanel"; both
// panels switch at once.
class AnswerMeshTextTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The language matches the one in PlayerNode's XML, so that the node has a phrase to give.
    engine::SceneObject::Create("BrisdalSim")
        ->AddComponent<Core::BrisdalSim>()
        ->SetDialogLanguage("english");
    engine::SceneObject& canvas = UiBuilder::Canvas("DialogCanvas").Owner();
    engine::SceneObject& players = UiBuilder::Rect("PlayerPanel", canvas).Owner();
    playerPanel = players.AddComponent<testsupport::SteppedPanel>();
    engine::ui::Button& button = UiBuilder::Button("Answer0", players, "");
    answer = button.Owner().AddComponent<PlayerDialogPanelAlternativeMeshText>();
    answer->phraseText = button.Owner().GetComponentInChildren<engine::ui::Text>(true);
    engine::SceneObject& npcs = UiBuilder::Rect("NPCPanel", canvas).Owner();
    npcPanel = npcs.AddComponent<testsupport::SteppedPanel>();
    line = &UiBuilder::Label("Line", npcs, "");
    npc = npcs.AddComponent<NPCDialogPanelMeshText>();
    npc->npcText = line;
    answer->npcPanel = npc;
    for (auto* panel : {playerPanel, npcPanel}) panel->transitionDuration = 0;
    engine::SceneObject::Create("Supervisor")->AddComponent<PanelSupervisor>();
    // Gives the new components a frame to start before a test uses them.
    Frames(1);
  }

  // Shows the node on the button with both panels up, then clicks it.
  void ShowAndClick(const Core::Dialogs::Models::Dialog& dialog) {
    answer->AssignAndShowAlternative(*dialog.Roots.at(0), 0);
    PanelSupervisor::Instance().ShowPanel("PlayerPanel", nullptr, true);
    PanelSupervisor::Instance().ShowPanel("NPCPanel", nullptr, true);
    // A marker: if it is still there after the click, the click wrote no spoken line.
    line->SetText("earlier line");
    answer->Clicked();
  }
  // A panel on its way up counts as up, so the checks don't depend on whether the show has
  // finished.
  static bool Up(const testsupport::SteppedPanel* panel) {
    return panel->State() == TransitionState::Shown ||
           panel->State() == TransitionState::ShowTransition;
  }

  testsupport::SteppedPanel* playerPanel = nullptr;
  testsupport::SteppedPanel* npcPanel = nullptr;
  PlayerDialogPanelAlternativeMeshText* answer = nullptr;
  NPCDialogPanelMeshText* npc = nullptr;
  engine::ui::Text* line = nullptr;
};

TEST_F(AnswerMeshTextTest, TheSpokenPartLeavesTheButtonAndFollowsTheClick) {
  struct Case {
    const char* phrase;
    const char* button;  // the text on the button
    const char* voice;   // the spoken line; empty: none
  };
  // In the first row braces become blanks and the ends are trimmed, hence the double blank before
  // "sir". In the third the spoken part keeps its inner blanks, while the button closes the gap to
  // a single one. In the fourth both bracketed parts leave the button but only the first is
  // spoken. In the last two no closing bracket follows an opening one, so the phrase stays whole.
  const Case cases[] = {
      {"  Aye, {sir}.  ", "Aye,  sir .", ""},
      {"[I'll check the radar]", "", "Player: I'll check the radar"},
      {"Yes. [ Checking now ] Done.", "Yes. Done.", "Player:  Checking now "},
      {"First [one] then [two]", "First then", "Player: one"},
      {"Odd ] order [here", "Odd ] order [here", ""},
      {"Only a ] closing one", "Only a ] closing one", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phrase);
    // Held until the end of the round, because the answer keeps only a plain pointer to the node
    // and doesn't own it.
    auto dialog = PlayerNode(c.phrase);
    ShowAndClick(*dialog);
    EXPECT_EQ(answer->phraseText->text(), c.button);
    EXPECT_EQ(answer->voiceLine, c.voice);
    EXPECT_TRUE(answer->Button()->interactable());
    EXPECT_EQ(answer->NeuteredNode(), dialog->Roots.at(0).get());
    EXPECT_FALSE(Up(playerPanel));
    if (std::string(c.voice).empty()) {
      EXPECT_FALSE(Up(npcPanel));
      // Without spoken words the click hides the speaker panel but doesn't touch its text.
      EXPECT_EQ(line->text(), "earlier line");
    } else {
      EXPECT_TRUE(Up(npcPanel));
      EXPECT_EQ(line->text(), c.voice);  // exactly as made: no speaker, no bracket removal
    }
  }
}

TEST_F(AnswerMeshTextTest, TheKeepTagInAnyCaseLeavesTheAnswerPanelUp) {
  // The tag's case is ignored but its whole name must match: one extra character, as in the fourth
  // row, and the panel hides as it does with no tag.
  const std::pair<const char*, bool> cases[] = {
      {"donthidedialogpanel", true},
      {"DontHideDialogPanel", true},
      {"DONTHIDEDIALOGPANEL", true},
      {"donthidedialogpanel2", false},
      {"", false},
  };
  for (const auto& [tag, keeps] : cases) {
    SCOPED_TRACE(tag);
    auto dialog = PlayerNode("Noted.", tag);
    ShowAndClick(*dialog);
    EXPECT_EQ(Up(playerPanel), keeps);
  }
}

TEST_F(AnswerMeshTextTest, ASecondClickSelectsOnceButSwitchesThePanelsAgain) {
  auto dialog = PlayerNode("Right. [On my way]");
  int selections = 0;
  answer->AlternativeSelected.Add([&](Core::Gui::PlayerDialogPanelAlternative*) { ++selections; });
  ShowAndClick(*dialog);
  // Both panels and the line are set to the opposite of what a click leaves behind, so that the
  // checks below can pass only through the second click.
  PanelSupervisor::Instance().ShowPanel("PlayerPanel", nullptr, true);
  PanelSupervisor::Instance().HidePanel("NPCPanel", nullptr, true);
  line->SetText("");
  answer->Clicked();
  // The base reports the selection once, while the panel switching in the derived Clicked runs on
  // every click.
  EXPECT_EQ(selections, 1);
  EXPECT_FALSE(Up(playerPanel));
  EXPECT_TRUE(Up(npcPanel));
  EXPECT_EQ(line->text(), "Player: On my way");
}

TEST_F(AnswerMeshTextTest, AClickAfterItsDialogIsGoneReadsNothingOfTheNode) {
  auto dialog = PlayerNode("Fine.", "donthidedialogpanel");
  dialog->Resolve();  // as the dialog cache does: the nodes know their dialog
  answer->AssignAndShowAlternative(*dialog->Roots.at(0), 0);
  PanelSupervisor::Instance().ShowPanel("PlayerPanel", nullptr, true);
  // Drops the test's reference to the dialog, so the button's weak pointer expires and its node
  // pointer may no longer be followed.
  dialog.reset();
  EXPECT_EQ(answer->NeuteredNode(), nullptr);
  answer->Clicked();
  EXPECT_TRUE(Up(playerPanel));  // the tag as it was when shown
}

TEST_F(AnswerMeshTextTest, TheSpeakerLineShowsATextExactlyAndANodeAsTheBase) {
  // The text form writes the line as given, brackets included, and leaves the panel alone.
  npc->SetText(std::string("Player: [aside] Aye"));
  EXPECT_EQ(line->text(), "Player: [aside] Aye");
  EXPECT_EQ(npcPanel->State(), TransitionState::Hidden);  // the caller shows the panel
  testsupport::NodeList nodes({"N:ChCook:Soup [stirs] is ready"});
  // The node form adds the speaker's name, drops the bracketed part and shows the panel itself.
  npc->SetText(nodes[0]);
  EXPECT_EQ(line->text(), "Cook: Soup is ready");
  EXPECT_TRUE(Up(npcPanel));
}

}  // namespace
}  // namespace Tolvan::Pilot
