#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dialogs/audio/audio_manager.h"
#include "dialogs/dialog_parser.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "foundation/highlander.h"

namespace Core {
class Character;
}

namespace Core::Gui {
class IDialogPanel;
}

namespace Core::Dialogs {

class IDialogPlayer;
namespace Models {
class Dialog;
}

// The single entry of the conversation runner: scenario scripts, the dialog choice for a tapped
// character and behaviour tasks start, pause and end conversations here. Advances the running
// conversation late in every frame.
class DialogManager : public Utilities::Highlander<DialogManager> {
 public:
  using DialogPtr = std::shared_ptr<Models::Dialog>;
  using NpcList = std::vector<Core::Character*>;
  using Filter = AudioManager::FilterSet;

  // Scene settings. The view is a component implementing the view contract: a scene file names
  // its object ("dialogPanel": {"ref": path}), or the binding code passes it to SetDialogPanel.
  Gui::IDialogPanel* dialogPanel = nullptr;
  bool supportGroupConversation = true;

  engine::Event<> DialogPanelChanged;

  bool StartDialog(const std::string& dialog, IDialogPlayer* player, const NpcList& npcs,
                   Filter filter = Filter::None);
  bool StartDialog(const DialogPtr& dialog, IDialogPlayer* player, const NpcList& npcs,
                   Filter filter = Filter::None);
  bool StartDialog(const std::string& dialog, IDialogPlayer* player, Core::Character* npc,
                   Filter filter = Filter::None);
  bool StartDialog(const DialogPtr& dialog, IDialogPlayer* player, Core::Character* npc,
                   Filter filter = Filter::None);
  // With the scene's player; false without one.
  bool StartDialog(const DialogPtr& dialog, Core::Character* npc, Filter filter = Filter::None);
  // The named dialog of the library (loaded first when nothing is) with the scene's player and
  // every active character whose archetype is one of the dialog's NPCs: how a scene's key
  // listeners and console commands start a conversation (scene method
  // "StartDialogWithSceneCharacters"). False, with an error saying what is missing, when the
  // dialog, the player or every partner is missing or the conversation does not start.
  bool StartDialogWithSceneCharacters(const std::string& dialog);

  void EndDialog();
  void PauseDialog();
  bool IsInDialog() const { return parser_ && parser_->IsInDialog(); }
  bool FastDialogs() const { return parser_ && parser_->FastDialogs; }
  void SetFastDialogs(bool value);
  bool SupportGroupConversation() const { return supportGroupConversation; }
  void SetDialogPanel(Gui::IDialogPanel* panel);
  Gui::IDialogPanel* DialogPanel() const { return panel_; }
  void OnAlternativeSelected(int selectedIndex);
  void ForceTagForNPC(const std::string& cmd);
  void ForceUpdate();

  // Null until the manager has started.
  DialogParser* Parser() const { return parser_.get(); }

 protected:
  void OnStart() override;
  void LateUpdate() override;
  void OnOnDestroy() override;

 private:
  // Makes the parser when a caller needs it before the manager's start step.
  DialogParser& EnsureParser();

  std::unique_ptr<DialogParser> parser_;
  Gui::IDialogPanel* panel_ = nullptr;
  int selectionListener_ = -1;
};

}  // namespace Core::Dialogs
