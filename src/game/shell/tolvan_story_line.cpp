/*
 * Drives the loop between the chapter menu and the chapters. Boot and return share one path:
 * ResetAndGoHome blacks out the screen, clears the learner's state and asks for the old scenes to
 * be unloaded, then ReloadScenarioMaster works over several frames to load the driver's scene,
 * start the driver and fade back in. Start sets the hub running and loads the dialogs before the
 * first pass. The other methods find a singleton or a panel and forward to it, and return or log
 * when it is absent.
 */
#include "game/shell/tolvan_story_line.h"

#include <functional>
#include <optional>
#include <string>

#include "app/brisdal_sim.h"
#include "app/persistent_call.h"
#include "dialogs/dialog_cache.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/dialog_parser.h"
#include "dialogs/models/dialog_node.h"
#include "dialogs/models/language_specification.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "foundation/execute.h"
#include "game/scenarios/scenario_master.h"
#include "game/shell/panel_message_receiver.h"
#include "player/player.h"
#include "ui/panels/fader.h"
#include "ui/panels/i_supervised_panel.h"
#include "ui/panels/panel_supervisor.h"
#include "ui/widgets/panel_message_data.h"

namespace {

using Core::Utilities::Execute;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<TolvanStoryLine>("TolvanStoryLine").BaseType<Core::Storyline>();
  // UI entries of the game scene's buttons.
  using Core::PersistentCall;
  // These handlers drop the value that the UI sends, so DropDownChanged does not pass the new
  // selection on to the driver.
  PersistentCall::RegisterMethod<TolvanStoryLine>(
      "EndDialog", [](TolvanStoryLine& s, const engine::Value&) { s.EndDialog(); });
  PersistentCall::RegisterMethod<TolvanStoryLine>(
      "QuitApplication", [](TolvanStoryLine& s, const engine::Value&) { s.QuitApplication(); });
  PersistentCall::RegisterMethod<TolvanStoryLine>(
      "DropDownChanged", [](TolvanStoryLine& s, const engine::Value&) { s.DropDownChanged(); });
  return true;
}();

}  // namespace

TolvanStoryLine* TolvanStoryLine::Current() {
  // The cast also gives null when the hub has no storyline at all.
  return dynamic_cast<TolvanStoryLine*>(Core::Storyline::HubStoryline());
}

void TolvanStoryLine::Start() {
  Core::Storyline::Start();
  if (Core::BrisdalSim* hub = Core::BrisdalSim::Instance()) {
    hub->SetIsRunning(true);
  } else {
    engine::Debug::LogError("TolvanStoryLine: no simulation hub to start", this);
  }
  Core::Dialogs::DialogCache::LoadAllDialogs();
  ResetAndGoHome();
}

void TolvanStoryLine::ResetAndGoHome() {
  // A duration of zero covers the screen without a transition. It stays black until the fade-in at
  // the end of ReloadScenarioMaster.
  Core::Gui::Fader::Instance().FadeOut(0.0f, "", nullptr, 0.0f, std::nullopt);
  if (Core::Player* player = Core::Player::Instance()) {
    player->Tags.clear();
    player->SetIsTalking(false);
  }
  // At boot the flag is still false, so a conversation that is already running survives the first
  // reset. On later calls it ends before the scenes are unloaded.
  if (hasDoneFirstStartup_) EndDialog();
  if (ScenarioMaster::Exists()) ScenarioMaster::Instance().UnloadAllScenes();
  const engine::Scene* master = engine::Scenes::GetSceneByName(ScenarioMaster::kMasterSceneName);
  if (master && master->isLoaded())
    ScenarioMaster::UnloadSceneAsync(ScenarioMaster::kMasterSceneName);
  StartRoutine(ReloadScenarioMaster(), "ReloadScenarioMaster");
  // Set as soon as the reload has been started, so a true flag does not mean that the menu is
  // ready.
  hasDoneFirstStartup_ = true;
}

engine::Routine TolvanStoryLine::ReloadScenarioMaster() {
  co_await engine::NextFrame();
  // A fresh scheduler drops every delayed or conditional action of the finished chapter.
  if (Execute::Exists()) engine::DestroyImmediate(&Execute::Instance().Owner());
  const auto load = ScenarioMaster::LoadSceneAsync(ScenarioMaster::kMasterSceneName,
                                                   engine::LoadSceneMode::Additive);
  // The handle is captured by value, so it outlives the frames spent waiting. A null handle counts
  // as done; otherwise the wait would never end and the missing driver would not be reported
  // below.
  const std::function<bool()> loaded = [load] { return !load || load->isDone(); };
  co_await engine::WaitUntil(loaded);
  co_await engine::NextFrame();
  if (ScenarioMaster::Exists()) {
    ScenarioMaster::Instance().InitializeNow();
  } else {
    engine::Debug::LogError(
        "TolvanStoryLine: the scene \"ScenarioMaster\" holds no scenario driver", this);
  }
  co_await engine::WaitForSeconds(1);
  Core::Gui::Fader::Instance().FadeIn(2.0f, "", nullptr, 0.0f, std::nullopt);
}

void TolvanStoryLine::EndDialog() {
  using Core::Dialogs::DialogManager;
  if (!DialogManager::Exists()) return;
  Core::Dialogs::DialogParser* parser = DialogManager::Instance().Parser();
  if (parser && parser->IsInDialog()) parser->EndDialog();
}

void TolvanStoryLine::QuitApplication() { engine::Application::Quit(); }

void TolvanStoryLine::DropDownChanged() {
  // The scenario list sits in this scene, the driver in its own; the list reaches it through here.
  if (ScenarioMaster::Exists()) {
    ScenarioMaster::Instance().OnDropdownChanged();
  } else {
    engine::Debug::LogWarning("TolvanStoryLine.DropDownChanged: no scenario driver to jump", this);
  }
}

void TolvanStoryLine::ShowReflection(const NodePtr& node) {
  using Core::Gui::PanelSupervision::PanelSupervisor;
  if (!node) return;
  Core::Gui::PanelSupervision::ISupervisedPanel* panel =
      PanelSupervisor::Instance().GetPanel(kReflectionPanel);
  // A missing panel gives a null receiver too, so one warning covers both cases.
  PanelMessageReceiver* receiver =
      panel ? panel->SceneObject().GetComponent<PanelMessageReceiver>() : nullptr;
  if (!receiver) {
    engine::Debug::LogWarning(
        "TolvanStoryLine: no message receiver on the panel \"ReflectionPanel\"; reflection not "
        "shown",
        this);
    return;
  }
  Core::Gui::PanelMessageData data;
  const auto* spec = node->GetLanguageSpecification();
  // Without a language specification the body stays unset, but the receiver still gets the
  // message.
  if (spec) data.SetBody(std::string(spec->Phrase.View()));
  receiver->SetMessage(data, true);
}

void TolvanStoryLine::HandleDialogScoreFeedback(const std::string& /*type*/, int /*value*/) {}
