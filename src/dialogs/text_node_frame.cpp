/*
 * Shows one dialog node for a while and decides when the dialog may move on. Construction enters
 * the node: it points the parser at the node's NPC, picks the display time, has the node processed
 * and readies its timeline. ShowFrame then sends the text to the dialog panel or, for a
 * reflection, to the storyline or the feedback panel, while IsNextNodeAvailable puts its own
 * condition in front of the base frame's.
 */
#include "dialogs/text_node_frame.h"

#include "app/brisdal_sim.h"
#include "app/c.h"
#include "app/settings.h"
#include "app/string_extensions.h"
#include "characters/character.h"
#include "dialogs/advanced_dialog_feedback.h"
#include "dialogs/dialog_parser.h"
#include "dialogs/models/dialog.h"
#include "dialogs/models/dialog_node.h"
#include "dialogs/storyline.h"
#include "dialogs/timeline_player.h"
#include "engine/core/debug.h"
#include "ui/widgets/i_dialog_panel.h"

namespace Core::Dialogs {

TextNodeFrame::TextNodeFrame(DialogParser& parser, NodePtr node) : NodeFrame(parser) {
  dialogNode = std::move(node);
  Show = true;
  // The NPC has to be set before the timeline is initialized below, because timeline items without
  // an NPC name bind to the parser's current one.
  parser.SetCurrentNpcTo(dialogNode->NPC.Name);
  // An override of 2.5 becomes the TTL as it is; 0 or a negative value falls back to the minimum
  // from the settings.
  if (dialogNode->Meta.OverrideTime > 0.0f) {
    TTL = dialogNode->Meta.OverrideTime;
    TTLOverride = true;
  } else {
    TTL = Settings::Instance().minNPCDialogBoxDisplayWaitTime;
    TTLOverride = false;
  }
  Active = true;
  parser.ProcessFor(dialogNode);
  if (dialogNode->HasTag("reflection_node", false)) {
    IsReflection = true;
    // Comes after the choice above, so a reflection has a TTL of 0 even when an override was
    // authored.
    TTL = 0.0f;
  }
  if (dialogNode->Meta.Timeline) TimelinePlayer::Initialize(*dialogNode->Meta.Timeline, parser);
}

bool TextNodeFrame::IsNextNodeAvailable() const {
  if (IsReflection) {
    BrisdalSim* hub = BrisdalSim::Exists() ? BrisdalSim::Instance() : nullptr;
    AdvancedDialogFeedback* feedback = hub ? hub->AdvancedDialogFeedback().Get() : nullptr;
    // Only a panel that exists and is still unread holds the dialog back; without a hub or panel
    // the base frame decides alone.
    if (feedback && !feedback->HasRead) return false;
    return NodeFrame::IsNextNodeAvailable();
  }
  if (IsDialogAudioPlaying()) return false;
  return NodeFrame::IsNextNodeAvailable();
}

void TextNodeFrame::ShowFrame() {
  if (IsReflection) {
    // The storyline decides how a reflection is shown; without one the reflection panel shows it,
    // as the storyline's base hook would.
    if (Storyline* storyline = Storyline::HubStoryline()) {
      storyline->ShowReflection(dialogNode);
      return;
    }
    BrisdalSim* hub = BrisdalSim::Exists() ? BrisdalSim::Instance() : nullptr;
    if (AdvancedDialogFeedback* feedback = hub ? hub->AdvancedDialogFeedback().Get() : nullptr) {
      feedback->SetFeedbackNode(dialogNode);
    }
    return;
  }
  if (Gui::IDialogPanel* view = Parser->View()) view->SetText(*dialogNode);
  using SE = Extension::StringExtensions;
  const Core::Character* npc = Parser->CurrentNpc.Get();
  const std::string prefix = dialogNode->IsPlayer
                                 ? std::string("PLAYER: ")
                                 : "NPC (" + (npc ? npc->Archetype() : std::string()) + "): ";
  const auto dialog = dialogNode->OwningDialog();
  engine::Debug::Log(SE::C(SE::B(prefix), Extension::C::Orchid) +
                     std::to_string(dialog ? dialog->Id : 0) + "F" +
                     std::to_string(dialogNode->Id) + " - " + dialogNode->GetPhrase());
}

}  // namespace Core::Dialogs
