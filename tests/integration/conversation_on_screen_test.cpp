// A conversation of the content library played through the real conversation view, the way a
// learner sees it in the terminal: the Captain's line and the shuffled answers are printed, a
// number typed at the presenter chooses, feedback boxes time out, score pop-ups rise and fade, and
// the world runs again once the conversation is over.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/settings.h"
#include "characters/character.h"
#include "dialogs/dialog_cache.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/storyline.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/terminal_presenter.h"
#include "foundation/execute.h"
#include "player/player.h"
#include "player/player_control.h"
#include "scoring/score_manager.h"
#include "tests/support/conversation_view_fixture.h"
#include "tests/support/ui_test_scene.h"
#include "ui/panels/panel_supervisor.h"
#include "ui/panels/two_state_panel.h"
#include "ui/widgets/floating_text_spawner.h"
#include "ui/widgets/gui_managed_panel.h"
#include "ui/widgets/gui_manager.h"
#include "ui/widgets/info_box_manager.h"

namespace Core {
namespace {

using Gui::PanelSupervision::PanelSupervisor;
using Gui::PanelSupervision::TwoStatePanel;
using testing_support::UiBuilder;

// Selects who shows and hides the conversation view; SetUp builds a different scene for each value
// and the test then plays the same conversation in both.
enum class Shows { ThroughSupervisor, ThroughGuiManager };

// Builds the scene by hand: hub, managers, player, two characters, conversation view and pop-up
// spawner, with a terminal presenter on top. The test steers through the presenter and observes
// through the captured output, the recorded choices and the state of the panels.
class ConversationOnScreenTest : public testing_support::UiTest,
                                 public ::testing::WithParamInterface<Shows> {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::SceneObject* hubObject = engine::SceneObject::Create("BrisdalSim");
    hubObject->AddComponent<Settings>();
    hub = hubObject->AddComponent<BrisdalSim>();
    hub->SetDialogLanguage("english");
    hubObject->AddComponent<InfoBoxManager>();
    engine::SceneObject::Create("Carrier")->AddComponent<DataCarrier>();
    engine::SceneObject::Create("Scheduler")->AddComponent<Utilities::Execute>();
    engine::SceneObject::Create("Score")->AddComponent<ScoreManager>();
    engine::SceneObject::Create("Story")->AddComponent<Storyline>();
    dialogs = engine::SceneObject::Create("Dialogs")->AddComponent<Dialogs::DialogManager>();
    engine::SceneObject* playerObject = engine::SceneObject::Create("Player");
    playerObject->AddComponent<PlayerControl>();
    player = playerObject->AddComponent<Player>();
    // The order matters to the test: npcs[0] is the Captain and npcs[1] the CO when the dialog is
    // started.
    for (const char* archetype : {"Captain", "CO"}) {
      auto* npc = engine::SceneObject::Create(archetype)->AddComponent<Character>();
      npc->SetArchetype(archetype);
      npcs.push_back(npc);
    }

    view = testsupport::ConversationView<TwoStatePanel>::Build();
    auto* layout = view.answers->Owner().AddComponent<engine::ui::VerticalLayoutGroup>();
    layout->spacing = 10;
    layout->childControlHeight = false;
    layout->childForceExpandHeight = false;

    engine::SceneObject& popups = UiBuilder::Canvas("PopupCanvas", 10).Owner();
    engine::SceneObject& container = UiBuilder::Rect("Texts", popups, {0, 0}, {800, 600}).Owner();
    engine::ui::Text& popup = UiBuilder::Label("ScoreText", popups, "", {0, 0}, {200, 30});
    // Kept inactive so that the template label is not itself part of the screen.
    popup.Owner().SetActive(false);
    engine::SceneObject* spawnerObject = engine::SceneObject::Create("FloatingTexts");
    // The object stays inactive until both references are set, so that whatever the spawner does
    // on activation finds its template and container.
    spawnerObject->SetActive(false);
    spawner = spawnerObject->AddComponent<FloatingTextSpawner>();
    spawner->textTemplate = &popup.Owner();
    spawner->textsContainer = &container;
    spawnerObject->SetActive(true);

    // While the conversation is open the world is blocked, the pointer free and the session paused.
    auto* viewPanel = view.view->GetComponent<TwoStatePanel>();
    viewPanel->blockForWorld = true;
    viewPanel->freeMouse = true;
    viewPanel->pauseSim = true;
    if (GetParam() == Shows::ThroughSupervisor) {
      // The supervisor initialises the sub-panels and the panels when it wakes.
      engine::SceneObject::Create("Supervisor")->AddComponent<PanelSupervisor>();
    } else {
      hubObject->AddComponent<GUIManager>();
      view.view->Owner().AddComponent<GUIManagedPanel>();
      // A scene without a supervisor starts with its panels hidden and its sub-panels set up.
      view.InitSubScripts();
      for (auto* panel : engine::Scenes::FindObjectsOfType<TwoStatePanel>(true)) panel->Init();
    }

    engine::ui::TerminalPresenter::Options options;
    // The input stream is empty, because the test enters its answers with Execute. The output
    // stream collects everything printed during the test, so text that has since left the view can
    // still be found in it.
    options.input = &noInput;
    options.output = &screen;
    options.echoCommands = false;
    presenter = std::make_unique<engine::ui::TerminalPresenter>(options);
    ASSERT_TRUE(presenter->Install());
    Frames(1, 0.1f);
    dialogs->SetDialogPanel(view.view);
    // Records each choice as a zero-based index: typing 1 at the terminal must arrive here as 0.
    view.view->AddAlternativeSelected([this](int index) { chosen.push_back(index); });
    Dialogs::DialogCache::LoadAllDialogs();
    hub->SetIsRunning(true);  // the session runs
  }
  void TearDown() override {
    // The presenter goes first, while the scene and the streams it was given still exist.
    presenter.reset();
    dialogs->SetDialogPanel(nullptr);
    // The cache is static, so dialogs left in it would carry over into the next test of this
    // process.
    Dialogs::DialogCache::AllDialogs.clear();
    UiTest::TearDown();
  }

  // Steps frames of 0.1 s until `done` holds, at most `seconds` of game time.
  static bool Until(const std::function<bool()>& done, float seconds) {
    // The condition is tested before each frame and once more after the last. With 15 seconds that
    // is up to 150 frames and 151 tests; a condition that holds at once steps no frame. Conditions
    // may therefore also sample state frame by frame, as the test below does.
    for (int i = 0; i < static_cast<int>(seconds * 10); ++i) {
      if (done()) return true;
      Frames(1, 0.1f);
    }
    return done();
  }
  std::string LogText() const {
    std::string all;
    for (const auto& line : log.Lines()) all += line.text + "\n";
    return all;
  }
  TwoStatePanel* viewPanel() const { return view.view->GetComponent<TwoStatePanel>(); }
  // Looks at the current snapshot and not at the collected output, where the marker of an earlier
  // question would still match.
  bool AnswersShown() { return presenter->Snapshot().find("[1] ") != std::string::npos; }

  BrisdalSim* hub = nullptr;
  Dialogs::DialogManager* dialogs = nullptr;
  Player* player = nullptr;
  std::vector<Character*> npcs;
  testsupport::ConversationView<TwoStatePanel> view;
  FloatingTextSpawner* spawner = nullptr;
  // Both streams are declared before the presenter that points to them, so they are destroyed
  // after it.
  std::istringstream noInput;
  std::ostringstream screen;
  std::unique_ptr<engine::ui::TerminalPresenter> presenter;
  std::vector<int> chosen;
};

TEST_P(ConversationOnScreenTest, DepartureBriefingIsPlayedToItsEnd) {
  ASSERT_TRUE(dialogs->StartDialog("109_DepartureBriefing", player, {npcs[0], npcs[1]}))
      << LogText();
  ASSERT_TRUE(Until([this] { return AnswersShown(); }, 30));
  if (GetParam() == Shows::ThroughSupervisor) {
    EXPECT_FALSE(hub->IsRunning());
    // Exactly one, since the conversation view is the one panel set to block the world.
    EXPECT_EQ(PanelSupervisor::Instance().WorldBlockers(), 1);
  }
  const std::string first = screen.str();
  EXPECT_NE(first.find("Captain: Good morning. We sail at ten."), std::string::npos) << first;
  EXPECT_NE(first.find("[1] "), std::string::npos);
  EXPECT_NE(first.find("[2] "), std::string::npos);

  // Play on: always the first answer offered, until the conversation is over.
  bool sawFeedback = false, sawPopup = false;
  // Starts opaque, so the fade check at the end fails if no pop-up was ever sampled.
  float lastPopupAlpha = 1;
  // At most ten answers are given, so a conversation that loops ends in the failed check after the
  // loop and does not hang the test.
  for (int step = 0; step < 10 && dialogs->IsInDialog(); ++step) {
    if (!Until([this] { return AnswersShown() || !dialogs->IsInDialog(); }, 30)) break;
    // The wait also ends when the conversation does, and then there is no answer left to choose.
    if (!dialogs->IsInDialog()) break;
    const std::size_t before = chosen.size();
    ASSERT_TRUE(presenter->Execute("1"));
    // One command makes exactly one choice, and it has arrived by the time Execute returns; no
    // frame is stepped in between.
    ASSERT_EQ(chosen.size(), before + 1);
    EXPECT_EQ(chosen.back(), 0);
    // The result is dropped on purpose of the checks after the loop: running out the 15 seconds
    // does not fail here.
    Until(
        [&] {
          // Once seen, it stays true, because the box may be gone again by the time the wait ends.
          sawFeedback =
              sawFeedback || (view.feedback->IsVisible() && !view.feedbackText->text().empty());
          for (const auto& active : spawner->ActiveTexts()) {
            sawPopup = true;
            // Overwritten on every frame with an active pop-up, so what remains is the alpha of
            // the last one sampled.
            lastPopupAlpha = active.object->GetComponent<engine::ui::Text>()->color().a;
          }
          return !view.answers->IsVisible() && (AnswersShown() || !dialogs->IsInDialog());
        },
        15);
  }
  EXPECT_FALSE(dialogs->IsInDialog());
  EXPECT_FALSE(chosen.empty());
  EXPECT_TRUE(sawPopup) << "no score pop-up";
  EXPECT_TRUE(sawFeedback) << "no feedback box";
  // Searched in all output so far, since the pop-up itself may already have vanished.
  EXPECT_NE(screen.str().find("Safety (2)"), std::string::npos) << screen.str();

  // Feedback boxes time out and the pop-ups fade away.
  EXPECT_TRUE(Until([this] { return !view.feedback->IsVisible(); }, 12));
  EXPECT_TRUE(Until([this] { return spawner->ActiveTexts().empty(); }, 3));
  // Uses the alpha sampled while answers were being played; the two waits above do not update it.
  EXPECT_LT(lastPopupAlpha, 1);

  // The view is closed and the world runs.
  Frames(5, 0.1f);
  EXPECT_FALSE(view.npc->IsVisible());
  EXPECT_FALSE(view.answers->IsVisible());
  EXPECT_EQ(viewPanel()->State(), Gui::PanelSupervision::TransitionState::Hidden);
  EXPECT_FALSE(view.view->Owner().activeSelf());
  EXPECT_TRUE(hub->IsRunning());
  EXPECT_EQ(engine::Time::timeScale(), 1);
  // Only the supervisor scene has these counters. Each must be back at zero, which shows that the
  // view released all three holds set up for it: world, pointer and session.
  if (PanelSupervisor::Exists()) {
    const PanelSupervisor& supervisor = PanelSupervisor::Instance();
    EXPECT_EQ(supervisor.WorldBlockers(), 0);
    EXPECT_EQ(supervisor.MouseFreers(), 0);
    EXPECT_EQ(supervisor.SimPausers(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, ConversationOnScreenTest,
                         ::testing::Values(Shows::ThroughSupervisor, Shows::ThroughGuiManager),
                         [](const auto& info) {
                           // GoogleTest appends this to the test name, as in
                           // DepartureBriefingIsPlayedToItsEnd/Supervisor, so it must be unique
                           // and without spaces or dashes.
                           return info.param == Shows::ThroughSupervisor ? "Supervisor"
                                                                         : "GuiManager";
                         });

}  // namespace
}  // namespace Core
