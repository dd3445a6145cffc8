/*
 * Joins the speaker line, the answer panel and the feedback box into one view and passes each call
 * on to the part concerned. Whole-view showing and hiding goes by the scene object's name to the
 * supervisor or, failing that, to the GUI manager. Choices travel the other way: Start subscribes
 * to the answer panel, and a click is handed to the listeners registered here. If nothing can show
 * the view, StartDialog sets a flag and the next Update ends the conversation.
 */
#include "ui/widgets/dialog_panel.h"

#include "app/brisdal_sim.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/models/dialog_node.h"
#include "engine/core/debug.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "ui/panels/panel_supervisor.h"
#include "ui/widgets/gui_manager.h"

namespace Core::Gui {
namespace {

using PanelSupervision::PanelSupervisor;

// Makes a setter that looks up the scene object a JSON value refers to and stores its component of
// type T. A reference that cannot be resolved leaves the field as it was.
template <class T>
std::function<void(DialogPanel&, const nlohmann::json&)> RefField(engine::Ref<T> DialogPanel::*m) {
  return [m](DialogPanel& p, const nlohmann::json& j) {
    if (engine::SceneObject* o = engine::SceneFile::ResolveRef(j)) p.*m = o->GetComponent<T>();
  };
}

const bool kRegistered = [] {
  engine::TypeRegistry::Register<DialogPanel>("Core.Gui.DialogPanel")
      .Field("playerPanel", RefField(&DialogPanel::playerPanel))
      .Field("npcPanel", RefField(&DialogPanel::npcPanel))
      .Field("feedbackPanel", RefField(&DialogPanel::feedbackPanel));
  return true;
}();

Core::GUIManager* HubGuiManager() {
  BrisdalSim* hub = BrisdalSim::Instance();
  return hub ? hub->GUIManager().Get() : nullptr;
}

}  // namespace

// Copies just the three references. Listeners, the subscription and the pending end belong to the
// original; with a copied subscription id, destroying the copy would unsubscribe the original.
DialogPanel::DialogPanel(const DialogPanel& other)
    : engine::Component(other),
      playerPanel(other.playerPanel),
      npcPanel(other.npcPanel),
      feedbackPanel(other.feedbackPanel) {}

// The id is the handle for removal. The counter only rises, so an old id cannot hit a later
// listener.
int DialogPanel::AddAlternativeSelected(std::function<void(int)> listener) {
  const int id = nextListenerId_++;
  alternativeSelected_[id] = std::move(listener);
  return id;
}

void DialogPanel::RemoveAlternativeSelected(int id) { alternativeSelected_.erase(id); }

void DialogPanel::StartDialog(const std::string& /*npcName*/) {
  const std::string& name = Owner().Name();
  if (PanelSupervisor::Exists()) {
    PanelSupervisor& supervisor = PanelSupervisor::Instance();
    // A supervisor that does not know the name shows nothing, and neither the GUI manager nor the
    // pending end steps in.
    if (supervisor.PanelExists(name)) supervisor.ShowPanel(name);
  } else if (Core::GUIManager* manager = HubGuiManager()) {
    manager->ShowGUI(name);
  } else {
    engine::Debug::LogError("Neither a panel supervisor nor a GUI manager can show " + name +
                                "; the conversation is ended",
                            this);
    // Just noted here, so the conversation is not ended from inside the call that starts it.
    endPending_ = true;
  }
  if (npcPanel) npcPanel->Name = "OLOLO";
  if (playerPanel) {
    playerPanel->Name = "Player";
    playerPanel->Hide();
  }
  if (feedbackPanel) feedbackPanel->Hide(true, nullptr);
}

// A resumed view starts empty of answers and feedback, so the caller has to supply the
// alternatives again.
void DialogPanel::ResumeDialog(const std::string& npcName) { StartDialog(npcName); }

void DialogPanel::SetText(const DialogNode& node) {
  engine::Debug::Log("==========SetText=== " + node.NPC.Name, this);
  if (npcPanel) npcPanel->SetText(node);
}

void DialogPanel::SetAlternatives(const std::vector<const DialogNode*>& alternatives) {
  if (playerPanel) playerPanel->SetAlternatives(alternatives);
}

void DialogPanel::ShowFeedback(const std::string& feedback, float time) {
  if (!feedbackPanel) return;
  // Only a supervisor the scene has: one made here would initialise every panel again and hide
  // the open view. The feedback box shows its own panel in any case.
  if (PanelSupervisor::Exists())
    PanelSupervisor::Instance().ShowPanel(feedbackPanel->Owner().Name());
  feedbackPanel->ShowFeedback(feedback, time, "", std::nullopt);
}

void DialogPanel::HideFeedback(bool snap) {
  if (feedbackPanel) feedbackPanel->Hide(snap, nullptr);
}

void DialogPanel::PauseDialog() { ClosePanel(); }

void DialogPanel::EndDialog() {
  // Cleared so that a leftover request cannot end the next conversation.
  endPending_ = false;
  ClosePanel();
}

void DialogPanel::ClosePanel() {
  if (npcPanel) npcPanel->Hide(true);
  if (playerPanel) playerPanel->Hide();
  const std::string& name = Owner().Name();
  if (PanelSupervisor::Exists()) {
    PanelSupervisor::Instance().HidePanel(name);
  } else if (Core::GUIManager* manager = HubGuiManager()) {
    manager->HideGUI(name);
  }
}

void DialogPanel::Start() {
  if (!playerPanel) return;
  // Remembered separately because playerPanel is public and may be changed later; OnDestroy must
  // unsubscribe from the panel that was actually joined.
  subscribedPanel_ = playerPanel;
  playerSubscription_ = playerPanel->AlternativeSelected.Add(
      [this](int index) { OnPlayerAlternativeSelected(index); });
}

void DialogPanel::OnDestroy() {
  // The callback captures this, so it must not outlive the view. The Ref is false if the answer
  // panel went first, and -1 means that no subscription was made.
  if (subscribedPanel_ && playerSubscription_ >= 0)
    subscribedPanel_->AlternativeSelected.Remove(playerSubscription_);
}

void DialogPanel::OnPlayerAlternativeSelected(int index) {
  if (alternativeSelected_.empty()) return;
  // Works on a copy, so a listener may add or remove listeners while it is called. One removed
  // during the round is still called in that round.
  auto listeners = alternativeSelected_;
  for (auto& [id, listener] : listeners)
    if (listener) listener(index);
}

void DialogPanel::Update() {
  if (!endPending_) return;
  // Cleared before the manager is called, so the request acts once even if ending the conversation
  // leads back into this view.
  endPending_ = false;
  if (Dialogs::DialogManager::Exists() && Dialogs::DialogManager::Instance().IsInDialog())
    Dialogs::DialogManager::Instance().EndDialog();
}

}  // namespace Core::Gui
