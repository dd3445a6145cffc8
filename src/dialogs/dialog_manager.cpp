#include "dialogs/dialog_manager.h"

#include "dialogs/dialog_cache.h"
#include "dialogs/dialog_frame.h"
#include "dialogs/i_dialog_player.h"
#include "dialogs/select_node_frame.h"
#include "engine/core/type_registry.h"
#include "ui/widgets/i_dialog_panel.h"

namespace Core::Dialogs {

namespace {
const bool kRegistered = [] {
  engine::TypeRegistry::Register<DialogManager>("Core.Dialogs.DialogManager")
      .Field("supportGroupConversation", &DialogManager::supportGroupConversation);
  return true;
}();
}  // namespace

bool DialogManager::StartDialog(const std::string& dialog, IDialogPlayer* player,
                                const NpcList& npcs, Filter filter) {
  if (dialog.empty()) return false;
  return StartDialog(DialogCache::GetDialog(dialog), player, npcs, filter);
}

bool DialogManager::StartDialog(const DialogPtr& dialog, IDialogPlayer* player, const NpcList& npcs,
                                Filter filter) {
  if (!dialog) return false;
  return EnsureParser().Start(dialog, player, npcs, filter);
}

bool DialogManager::StartDialog(const std::string& dialog, IDialogPlayer* player,
                                Core::Character* npc, Filter filter) {
  if (dialog.empty()) return false;
  return StartDialog(DialogCache::GetDialog(dialog), player, npc, filter);
}

bool DialogManager::StartDialog(const DialogPtr& dialog, IDialogPlayer* player,
                                Core::Character* npc, Filter filter) {
  if (!dialog) return false;
  return StartDialog(dialog, player, NpcList{npc}, filter);
}

bool DialogManager::StartDialog(const DialogPtr& dialog, Core::Character* npc, Filter filter) {
  if (!dialog || !IDialogPlayer::Exists()) return false;
  return StartDialog(dialog, IDialogPlayer::Instance(), npc, filter);
}

void DialogManager::EndDialog() { EnsureParser().EndDialog(); }

void DialogManager::PauseDialog() { EnsureParser().PauseDialog(); }

void DialogManager::SetFastDialogs(bool value) { EnsureParser().FastDialogs = value; }

void DialogManager::SetDialogPanel(Gui::IDialogPanel* panel) {
  if (panel_ && selectionListener_ >= 0) panel_->RemoveAlternativeSelected(selectionListener_);
  selectionListener_ = -1;
  panel_ = panel;
  if (panel_) {
    selectionListener_ =
        panel_->AddAlternativeSelected([this](int index) { OnAlternativeSelected(index); });
  }
  if (!DialogPanelChanged.Empty()) DialogPanelChanged.Invoke();
}

void DialogManager::OnAlternativeSelected(int selectedIndex) {
  if (!parser_ || !parser_->DialogFrame || !parser_->DialogFrame->selectNodeFrame) return;
  parser_->DialogFrame->selectNodeFrame->SetSelectedAlternative(selectedIndex);
}

void DialogManager::ForceTagForNPC(const std::string& cmd) { EnsureParser().ForceTagForNPC(cmd); }

void DialogManager::ForceUpdate() { EnsureParser().Update(); }

void DialogManager::OnStart() {
  if (dialogPanel) SetDialogPanel(dialogPanel);
  EnsureParser();
}

void DialogManager::LateUpdate() {
  if (parser_) parser_->Update();
}

void DialogManager::OnOnDestroy() {
  // The view may outlive the manager; it must not call back into a freed one.
  if (panel_ && selectionListener_ >= 0) panel_->RemoveAlternativeSelected(selectionListener_);
  panel_ = nullptr;
  selectionListener_ = -1;
}

DialogParser& DialogManager::EnsureParser() {
  if (!parser_) parser_ = std::make_unique<DialogParser>(this);
  return *parser_;
}

}  // namespace Core::Dialogs
