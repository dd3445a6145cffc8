// One frame of a scene with a running conversation on the real conversation view, with and
// without 50 further supervised panels registered with the panel supervisor (the panels are idle:
// the cost is that of their per-frame steps and the supervisor's bookkeeping).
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
#include "tests/support/conversation_view_fixture.h"
#include "tests/support/dialog_runner_doubles.h"
#include "tests/support/misc_stepped_panel.h"
#include "tests/support/ui_test_scene.h"
#include "tests/support/waiting_conversation.h"
#include "ui/panels/panel_supervisor.h"

namespace {

using Core::Dialogs::DialogManager;
using testing_support::UiBuilder;

struct Scene {
  explicit Scene(int extraPanels) {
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
    for (int i = 0; i < extraPanels; ++i) {
      engine::SceneObject& panel =
          UiBuilder::Rect("Panel" + std::to_string(i), hud, {0, 0}, {100, 40}).Owner();
      panel.AddComponent<testsupport::SteppedPanel>();
      UiBuilder::Label("Text", panel, "Panel " + std::to_string(i));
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
  Scene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) engine::Engine::Step(1.0f / 60);
  state.counters["panels"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ConversationFrame)->Arg(0)->Arg(50);

}  // namespace

BENCHMARK_MAIN();
