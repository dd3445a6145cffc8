// One frame of a scene with a running conversation on the real conversation view and 50 further
// labelled UI elements, once as 50 idle supervised two-state panels registered with the panel
// supervisor and once as plain elements: the difference is what the panels cost per frame.
#include <benchmark/benchmark.h>

#include <string>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/settings.h"
#include "characters/character.h"
#include "dialogs/dialog_cache.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/models/dialog_xml.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/conversation_view_fixture.h"
#include "tests/support/dialog_runner_doubles.h"
#include "tests/support/misc_stepped_panel.h"
#include "tests/support/ui_test_scene.h"
#include "tests/support/waiting_conversation.h"
#include "ui/panels/panel_supervisor.h"
#include "ui/panels/two_state_panel.h"

namespace {

using Core::Dialogs::DialogManager;
using testing_support::UiBuilder;

struct Scene {
  // kind: 0 plain elements shown, 1 supervised panels (hidden until asked for, as in a scene),
  // 2 plain elements switched off like hidden panels.
  Scene(int elements, int kind) {
    engine::Debug::SetConsoleSinkEnabled(false);
    engine::Engine::Reset();
    engine::Screen::SetSize(800, 600);
    engine::Scenes::CreateScene("Bench");
    engine::SceneObject* hubObject = engine::SceneObject::Create("BrisdalSim");
    hubObject->AddComponent<Core::Settings>();
    hubObject->AddComponent<Core::BrisdalSim>()->SetDialogLanguage("english");
    engine::SceneObject::Create("Carrier")->AddComponent<Core::DataCarrier>();
    manager = engine::SceneObject::Create("Dialogs")->AddComponent<DialogManager>();
    player = engine::SceneObject::Create("Player")->AddComponent<testsupport::DialogTestPlayer>();
    auto* captain = engine::SceneObject::Create("Captain")->AddComponent<Core::Character>();
    captain->SetArchetype("Captain");

    view = testsupport::ConversationView<testsupport::SteppedPanel>::Build();
    engine::SceneObject& hud = UiBuilder::Canvas("Hud", 5).Owner();
    for (int i = 0; i < elements; ++i) {
      engine::SceneObject& panel =
          UiBuilder::Rect("Panel" + std::to_string(i), hud, {0, 0}, {100, 40}).Owner();
      if (kind == 1) {
        panel.AddComponent<engine::ui::CanvasGroup>();
        panel.AddComponent<Core::Gui::PanelSupervision::TwoStatePanel>();
      }
      UiBuilder::Label("Text", panel, "Panel " + std::to_string(i));
      if (kind == 2) panel.SetActive(false);
    }
    engine::SceneObject::Create("Supervisor")
        ->AddComponent<Core::Gui::PanelSupervision::PanelSupervisor>();
    view.InitSubScripts();
    engine::Engine::Step(1.0f / 60);
    manager->SetDialogPanel(view.view);
    player->view = view.view;

    testsupport::StartWaitingConversation(*manager, player, captain);
    // Let the view's show transitions finish, so the frames measured are steady ones.
    for (int i = 0; i < 60; ++i) engine::Engine::Step(1.0f / 60);
  }
  ~Scene() {
    manager->SetDialogPanel(nullptr);
    Core::Dialogs::DialogCache::AllDialogs.clear();
    engine::Engine::Reset();
  }
  DialogManager* manager = nullptr;
  testsupport::DialogTestPlayer* player = nullptr;
  testsupport::ConversationView<testsupport::SteppedPanel> view;
};

void BM_ConversationFrame(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  Scene scene(50, kind);
  for (auto _ : state) engine::Engine::Step(1.0f / 60);
  const char* labels[] = {"50 plain elements shown", "50 supervised panels",
                          "50 plain elements switched off"};
  state.SetLabel(labels[kind]);
}
BENCHMARK(BM_ConversationFrame)->Arg(0)->Arg(1)->Arg(2);

// The same conversation without the 50 elements at all.
void BM_ConversationFrameAlone(benchmark::State& state) {
  Scene scene(0, 0);
  for (auto _ : state) engine::Engine::Step(1.0f / 60);
}
BENCHMARK(BM_ConversationFrameAlone);

}  // namespace

BENCHMARK_MAIN();
