/*
 * Helpers shared by examination views: one fills the inspect panel, one floats a notice above the
 * mouse, and a pair adds and removes message bus listeners. The pair keeps its state in a flag
 * owned by the caller, so the same flag must be passed to both calls.
 */
#include "game/scenarios/examination_view.h"

#include "app/data_carrier.h"
#include "app/message_bus.h"
#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "game/shell/panel_message_receiver.h"
#include "ui/panels/panel_supervisor.h"
#include "ui/widgets/floating_text_spawner.h"
#include "ui/widgets/panel_message_data.h"

namespace ExaminationView {

void ShowInspectText(const std::string& title, const std::string& body, const std::string& who,
                     const engine::Object* context) {
  auto& panels = Core::Gui::PanelSupervision::PanelSupervisor::Instance();
  Core::Gui::PanelSupervision::ISupervisedPanel* panel = panels.GetPanel(kInspectPanel);
  auto* receiver = panel ? panel->SceneObject().GetComponent<PanelMessageReceiver>() : nullptr;
  if (!receiver) {
    if (panel) {
      engine::Debug::LogWarning(who + ": the panel " + kInspectPanel + " has no message receiver",
                                context);
    }
    // Nothing is shown in either case, but only a panel lacking its receiver is logged; an absent
    // panel is passed over silently.
    return;
  }
  Core::Gui::PanelMessageData message;
  message.SetTitle(title);
  message.SetBody(body);
  receiver->SetMessage(message, true);
}

void SayAlreadyDecided() {
  Core::FloatingTextSpawner::Instance().SpawnTextAt(
      kAlreadyDecided, 0, Core::TextSpawnLocation::AboveMouse, engine::Color::White(), false);
}

void RegisterOnce(bool& registered, Core::MessageSystem::Message::Type type,
                  Core::MessageSystem::MessageListener listener) {
  if (registered) return;
  // A repeated call stops at this flag, so the listener is not added twice.
  registered = true;
  Core::DataCarrier::Instance().MessageBus().Register(type, std::move(listener));
}

void UnregisterOnce(bool& registered, Core::MessageSystem::Message::Type type,
                    Core::MessageSystem::MessageListener listener) {
  if (!registered) return;
  registered = false;
  // The flag is cleared even when the carrier no longer exists, as can happen during teardown, and
  // the bus is then left alone.
  if (Core::DataCarrier::Exists())
    Core::DataCarrier::Instance().MessageBus().UnRegister(type, std::move(listener));
}

}  // namespace ExaminationView
