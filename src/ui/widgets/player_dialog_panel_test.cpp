/*
 * Checks the answer panel within a built conversation view, with a panel whose transitions the
 * test ends by calling Finish. The fixture collects the raised positions in chosen, and the tests
 * compare it with the clicks they make. Most lists go through Offer, which hides the panel first
 * so that the new list is really shown.
 */
#include "ui/widgets/player_dialog_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "engine/core/scene_object.h"
#include "tests/support/conversation_view_fixture.h"
#include "tests/support/misc_stepped_panel.h"
#include "tests/support/ui_test_scene.h"
#include "ui/panels/panel_supervisor.h"

namespace Core::Gui {
namespace {

using testsupport::ConversationView;
using testsupport::NodeList;
using testsupport::SteppedPanel;

class PlayerDialogPanelTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::SceneObject::Create("BrisdalSim")
        ->AddComponent<BrisdalSim>()
        ->SetDialogLanguage("english");
    v = ConversationView<SteppedPanel>::Build();
    engine::SceneObject::Create("Supervisor")->AddComponent<PanelSupervision::PanelSupervisor>();
    v.InitSubScripts();
    // Keeping a list rather than the last value lets a test see a choice that was raised twice or
    // not at all.
    v.answers->AlternativeSelected.Add([this](int i) { chosen.push_back(i); });
  }

  // The visible answer buttons' texts, in pool order.
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (auto& button : v.answers->alternativeButtons)
      if (button->Owner().activeSelf()) texts.push_back(button->PhraseText()->text());
    return texts;
  }
  // Shows a list as a new answer frame: the panel was hidden in between.
  void Offer(const NodeList& nodes) {
    // Without this a second list would meet a panel that counts as showing, and would be stored
    // but not put on the buttons.
    v.answers->Hide();
    v.answers->SetAlternatives(nodes.All());
  }

  ConversationView<SteppedPanel> v;
  std::vector<int> chosen;
};

// The first case keeps a double space, as the brace is replaced and not cut; the square-bracket
// cases lose the spare space along with the brackets.
TEST_F(PlayerDialogPanelTest, AnswerTextsLoseStageDirections) {
  struct Case {
    std::string phrase, shown;
  } cases[] = {
      {"Go {now}", "Go  now"}, {"[aside] Hello", "Hello"}, {"Yes [nods] sure", "Yes sure"}};
  for (const Case& c : cases) {
    NodeList nodes({"P:" + c.phrase});
    EXPECT_EQ(PlayerDialogPanelAlternative::AnswerText(nodes[0]), c.shown) << c.phrase;
  }
}

TEST_F(PlayerDialogPanelTest, ThePoolGrowsByCloningAndShorterListsHideTheRest) {
  NodeList three({"P:One", "P:Two", "P:Three"});
  Offer(three);
  ASSERT_EQ(v.answers->alternativeButtons.size(), 3u);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"One", "Two", "Three"}));
  // The clone has its own text and button, under the first button's parent.
  PlayerDialogPanelAlternative& clone = *v.answers->alternativeButtons[2];
  EXPECT_NE(clone.PhraseText(), v.answers->alternativeButtons[0]->PhraseText());
  EXPECT_EQ(clone.Owner().Parent(), &v.answers->Owner());

  NodeList one({"P:Only"});
  Offer(one);
  // The pool does not shrink: the two unused buttons are only switched off.
  EXPECT_EQ(v.answers->alternativeButtons.size(), 3u);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Only"}));
}

TEST_F(PlayerDialogPanelTest, OnlyTheFirstClickChoosesAndRecoloursTheOthers) {
  NodeList two({"P:Yes", "P:No"});
  Offer(two);
  auto& yes = *v.answers->alternativeButtons[0];
  auto& no = *v.answers->alternativeButtons[1];
  no.Clicked();
  // Stopped by the button's own selected flag.
  no.Clicked();
  // Calling Clicked directly bypasses the disabled Button, so this event does reach the panel,
  // which rejects it because the button is no longer interactable.
  yes.Clicked();
  EXPECT_EQ(chosen, (std::vector<int>{1}));
  EXPECT_FALSE(yes.Button()->interactable());
  EXPECT_TRUE(no.Button()->interactable());
}

// After the second list the third button is hidden, has generation 1 against the panel's 2, and
// its index 2 is outside a list of two. The final click shows that a current button still chooses.
TEST_F(PlayerDialogPanelTest, AButtonLeftFromAnEarlierListDoesNotChooseInTheCurrentOne) {
  NodeList three({"P:A", "P:B", "P:C"});
  Offer(three);
  PlayerDialogPanelAlternative& third = *v.answers->alternativeButtons[2];
  NodeList two({"P:D", "P:E"});
  Offer(two);
  // The third button still carries index 2 of the earlier list; a late click on it (a pointer
  // event or a scene-wired call delivered after the list changed) must not count.
  third.Clicked();
  EXPECT_TRUE(chosen.empty());
  v.answers->alternativeButtons[1]->Clicked();
  EXPECT_EQ(chosen, (std::vector<int>{1}));
}

TEST_F(PlayerDialogPanelTest, ANewListWhileShowingIsStoredAndThePanelHidden) {
  NodeList first({"P:First"});
  Offer(first);
  auto* panel = v.answers->GetComponent<SteppedPanel>();
  // Ends the show transition, so that the next list meets a fully shown panel.
  panel->Finish();
  ASSERT_EQ(panel->State(), PanelSupervision::TransitionState::Shown);
  NodeList second({"P:Second"});
  v.answers->SetAlternatives(second.All());
  EXPECT_EQ(panel->State(), PanelSupervision::TransitionState::HideTransition);
  // Buttons are filled only on the way to showing, so the old text stays while the panel hides.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"First"}));
  // Ending the hide raises the hide-complete event, and the listener added in Init clears the
  // visible flag.
  panel->Finish();
  EXPECT_FALSE(v.answers->IsVisible());
}

}  // namespace
}  // namespace Core::Gui
