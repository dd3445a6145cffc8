/*
 * Gives the rest of the program one place to start, pause and end conversations, and passes the
 * work to a parser it owns. The StartDialog overloads narrow down to one: names become dialogs
 * through the cache, a single character becomes a list, and the parser does the start. The parser
 * is made on first need, so calls before OnStart work too. The view reports choices through a
 * listener whose id is kept here, and that listener must be removed before the view is replaced or
 * the manager goes.
 */
#include "dialogs/dialog_manager.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/persistent_call.h"
#include "characters/character.h"
#include "dialogs/dialog_cache.h"
#include "dialogs/dialog_frame.h"
#include "dialogs/i_dialog_player.h"
#include "dialogs/models/dialog.h"
#include "dialogs/select_node_frame.h"
#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "ui/widgets/i_dialog_panel.h"

namespace Core::Dialogs {

namespace {
// Runs during static initialization, for its side effects; the returned true only gives the
// constant a value.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<DialogManager>("Core.Dialogs.DialogManager")
      .Field("supportGroupConversation", &DialogManager::supportGroupConversation)
      .Field("dialogPanel", [](DialogManager& manager, const nlohmann::json& j) {
        // {"ref": path}: the component of that object that is a conversation view.
        engine::SceneObject* object = engine::SceneFile::ResolveRef(j);
        if (!object) throw std::invalid_argument("no object " + j.dump());
        // The first component that implements the view contract wins; an object without one is an
        // error rather than a null view.
        for (const auto& component : object->Components()) {
          if (auto* view = dynamic_cast<Gui::IDialogPanel*>(component.get())) {
            manager.dialogPanel = view;
            return;
          }
        }
        throw std::invalid_argument("no conversation view on " + object->Name());
      });
  // The answer of the call is dropped here; its failures show up in the log instead.
  PersistentCall::RegisterMethod<DialogManager>(
      "StartDialogWithSceneCharacters", [](DialogManager& manager, const engine::Value& name) {
        manager.StartDialogWithSceneCharacters(name.ToString());
      });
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

bool DialogManager::StartDialogWithSceneCharacters(const std::string& name) {
  if (DialogCache::AllDialogs.empty()) DialogCache::LoadAllDialogs();
  const DialogPtr dialog = DialogCache::GetDialog(name);
  if (!dialog) {
    engine::Debug::LogError("There is no dialog named \"" + name + "\" in the library", this);
    return false;
  }
  if (!IDialogPlayer::Exists()) {
    engine::Debug::LogError("No player to talk with in \"" + name + "\"", this);
    return false;
  }
  NpcList partners;
  // Partners follow the order of the dialog's NPC list. Every character found with a matching
  // archetype joins, so two with the archetype "Cook" both take part, while the search in partners
  // keeps a character from being added twice when the list names "Cook" twice.
  for (const auto& npc : dialog->NPCs) {
    for (Core::Character* character : engine::Scenes::FindObjectsOfType<Core::Character>()) {
      if (character->Archetype() == npc.Name &&
          std::find(partners.begin(), partners.end(), character) == partners.end()) {
        partners.push_back(character);
      }
    }
  }
  if (partners.empty()) {
    engine::Debug::LogError("None of the characters of \"" + name + "\" is in the scene", this);
    return false;
  }
  if (!StartDialog(dialog, IDialogPlayer::Instance(), partners)) {
    engine::Debug::LogError("The dialog \"" + name + "\" could not start", this);
    return false;
  }
  return true;
}

void DialogManager::EndDialog() { EnsureParser().EndDialog(); }

void DialogManager::PauseDialog() { EnsureParser().PauseDialog(); }

void DialogManager::SetFastDialogs(bool value) { EnsureParser().FastDialogs = value; }

void DialogManager::SetDialogPanel(Gui::IDialogPanel* panel) {
  // An id of 0 or more is a live listener, -1 means none. The old listener goes first, even when
  // the same panel is passed again, so one choice is not reported twice.
  if (panel_ && selectionListener_ >= 0) panel_->RemoveAlternativeSelected(selectionListener_);
  selectionListener_ = -1;
  panel_ = panel;
  if (panel_) {
    selectionListener_ =
        panel_->AddAlternativeSelected([this](int index) { OnAlternativeSelected(index); });
  }
  // Raised for a null panel as well, so listeners must check DialogPanel().
  if (!DialogPanelChanged.Empty()) DialogPanelChanged.Invoke();
}

void DialogManager::OnAlternativeSelected(int selectedIndex) {
  // A choice that arrives when no selection is open is dropped.
  if (!parser_ || !parser_->DialogFrame || !parser_->DialogFrame->selectNodeFrame) return;
  parser_->DialogFrame->selectNodeFrame->SetSelectedAlternative(selectedIndex);
}

void DialogManager::ForceTagForNPC(const std::string& cmd) { EnsureParser().ForceTagForNPC(cmd); }

void DialogManager::ForceUpdate() { EnsureParser().Update(); }

void DialogManager::OnStart() {
  // Without a scene setting the call is skipped, so a view passed in earlier through
  // SetDialogPanel is kept.
  if (dialogPanel) SetDialogPanel(dialogPanel);
  EnsureParser();
}

void DialogManager::LateUpdate() {
  // Does not make the parser: without one there is no conversation to advance.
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
