#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "ui/panels/i_supervised_panel.h"
#include "ui/panels/i_supervised_panel_sub_script.h"

namespace Core::Dialogs::Models {
class DialogNode;
}

namespace Core::Gui {

// The speaker line of the conversation view: "<speaker>: <phrase>" on its own supervised panel.
// The panel supervisor calls Init once when it wakes. Text output is virtual so variants with
// another text renderer can replace it.
class NPCDialogPanel : public engine::Component, public ISupervisedPanelSubScript {
 public:
  using DialogNode = Dialogs::Models::DialogNode;

  engine::Ref<engine::ui::Text> npcText;
  engine::ui::Text* NpcText() const { return npcText.Get(); }
  void SetNpcText(engine::ui::Text* text) { npcText = text; }

  // Set by the dialog view; nothing here reads it.
  std::string Name;
  bool IsVisible() const { return isVisible_; }

  void Init() override;
  virtual void SetText(const DialogNode* node);
  void SetText(const DialogNode& node) { SetText(&node); }
  virtual void Hide(bool snap);

  // "Player" for a player line, else the NPC's name, with the cook's scene name made readable.
  static std::string SpeakerOf(const DialogNode& node);
  // The phrase in the dialog language with stage directions in square brackets cut out.
  static std::string PhraseOf(const DialogNode& node);

 private:
  PanelSupervision::ISupervisedPanel* Panel() const;

  engine::Ref<engine::Component> panel_;
  bool isVisible_ = false;
};

}  // namespace Core::Gui
