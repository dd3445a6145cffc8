/*
 * Checks the conversation view against its three surroundings: a panel supervisor, just a GUI
 * manager on the hub, or neither. The fixture builds the hub and the view, and each test adds the
 * manager it needs before starting a dialog. Stepped panels expose their transition state, so the
 * tests can tell a view that is being shown from one that is hidden. The last test follows a click
 * from the answer panel to a listener.
 */
#include "ui/widgets/dialog_panel.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/brisdal_sim.h"
#include "tests/support/conversation_view_fixture.h"
#include "tests/support/misc_stepped_panel.h"
#include "tests/support/ui_test_scene.h"
#include "ui/panels/panel_supervisor.h"
#include "ui/widgets/gui_managed_panel.h"
#include "ui/widgets/gui_manager.h"

namespace Core::Gui {
namespace {

using PanelSupervision::PanelSupervisor;
using State = PanelSupervision::TransitionState;
using testsupport::SteppedPanel;

class DialogPanelTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    hub = engine::SceneObject::Create("BrisdalSim")->AddComponent<BrisdalSim>();
    hub->SetDialogLanguage("english");
    v = testsupport::ConversationView<SteppedPanel>::Build();
  }
  // Called after the view is built, so the supervisor can find its panels; the sub-panels are
  // initialised afterwards.
  void WithSupervisor() {
    engine::SceneObject::Create("Supervisor")->AddComponent<PanelSupervisor>();
    v.InitSubScripts();
  }
  State ViewState() const { return v.view->GetComponent<SteppedPanel>()->State(); }

  BrisdalSim* hub = nullptr;
  testsupport::ConversationView<SteppedPanel> v;
};

TEST_F(DialogPanelTest, StartShowsTheViewThroughTheSupervisorAndResetsTheSubPanels) {
  WithSupervisor();
  // Puts old feedback on screen first, so that the checks below prove it was really cleared.
  v.feedback->ShowFeedback("Old", 10, "");
  v.view->StartDialog("Captain");
  EXPECT_EQ(ViewState(), State::ShowTransition);
  EXPECT_FALSE(v.answers->Owner().activeSelf());
  EXPECT_FALSE(v.feedback->IsVisible());
  // The feedback box is hidden with snap and is Hidden at once, while the view itself passes
  // through a transition state.
  EXPECT_EQ(v.feedback->GetComponent<SteppedPanel>()->State(), State::Hidden);
  v.view->EndDialog();
  EXPECT_EQ(ViewState(), State::HideTransition);
}

TEST_F(DialogPanelTest, WithoutSupervisorTheHubsGuiManagerShowsIt) {
  // The manager goes on the hub, where the view looks for it, and the managed panel on the view
  // lets that manager show it by name.
  hub->Owner().AddComponent<Core::GUIManager>();
  v.view->Owner().AddComponent<Core::GUIManagedPanel>();
  // Without a supervisor nothing initialises the panels; the scene keeps the view hidden.
  v.view->GetComponent<SteppedPanel>()->Init();
  v.InitSubScripts();
  v.view->StartDialog("");
  auto* managed = v.view->GetComponent<Core::GUIManagedPanel>();
  EXPECT_TRUE(managed->IsVisible);
  EXPECT_EQ(ViewState(), State::ShowTransition);
  // Answers and feedback are shown without making a supervisor, which would initialise every
  // panel again and hide the open view.
  for (SteppedPanel* panel :
       {v.answers->GetComponent<SteppedPanel>(), v.feedback->GetComponent<SteppedPanel>()})
    panel->Init();
  testsupport::NodeList nodes({"P:Yes"});
  v.view->SetAlternatives(nodes.All());
  v.view->ShowFeedback("Well done", 10);
  EXPECT_FALSE(PanelSupervisor::Exists());
  EXPECT_EQ(ViewState(), State::ShowTransition);
  EXPECT_EQ(v.answers->GetComponent<SteppedPanel>()->State(), State::ShowTransition);
  EXPECT_TRUE(v.feedback->IsVisible());
  // Pausing has to take the same route as showing: it hides the view through the GUI manager and
  // creates no supervisor.
  v.view->PauseDialog();
  EXPECT_FALSE(managed->IsVisible);
  EXPECT_FALSE(PanelSupervisor::Exists());
}

TEST_F(DialogPanelTest, ASupervisorWithoutThePanelShowsNothing) {
  // The supervisor takes the panel in under this other name. Renaming the view back afterwards
  // makes the lookup in StartDialog miss.
  v.view->Owner().SetName("SomethingElse");
  WithSupervisor();
  v.view->Owner().SetName("DialogPanel");
  v.view->StartDialog("");
  EXPECT_EQ(ViewState(), State::Hidden);
  // A supervisor that lacks the panel is not the same as having no manager, so no end is
  // requested.
  EXPECT_FALSE(v.view->EndPending());
}

TEST_F(DialogPanelTest, WithNeitherTheConversationIsEndedInsteadOfWaiting) {
  // The hub exists but has no GUI manager, so both routes fail.
  v.InitSubScripts();
  v.view->StartDialog("");
  EXPECT_TRUE(v.view->EndPending());
  EXPECT_TRUE(log.Contains("Neither a panel supervisor nor a GUI manager"));
  // One update uses up the request. No conversation is running here, and the flag is cleared all
  // the same.
  Frames(1);
  EXPECT_FALSE(v.view->EndPending());
}

TEST_F(DialogPanelTest, ChoicesReachSubscribersOnlyAndResumeStartsAfresh) {
  WithSupervisor();
  Frames(1);  // the view's start step subscribes to the answer panel
  std::vector<int> chosen;
  v.answers->AlternativeClicked(0);  // nobody listens yet: dropped
  const int id = v.view->AddAlternativeSelected([&](int i) { chosen.push_back(i); });
  testsupport::NodeList nodes({"P:Yes", "P:No"});
  v.view->SetAlternatives(nodes.All());
  // Indexes count from 0, so the second button reports 1. The list below holds nothing else, which
  // shows that the earlier click was not kept for later listeners.
  v.answers->alternativeButtons[1]->Clicked();
  EXPECT_EQ(chosen, (std::vector<int>{1}));
  v.view->RemoveAlternativeSelected(id);

  // Resuming runs the same steps as starting, so the answers set above must be hidden again.
  v.view->ResumeDialog("Captain");
  EXPECT_FALSE(v.answers->IsVisible());
  EXPECT_FALSE(v.feedback->IsVisible());
}

}  // namespace
}  // namespace Core::Gui
