/*
 * Keeps one info text with its end time and passes it on to the sound service and the dialog
 * panel. A new bubble replaces the stored text and restarts the time, so there is no queue. The
 * text is kept here apart from the panel, so it can still be asked for when no panel is bound.
 * Clearing drops the text, stops user messages, hides the feedback box and fades the narrator.
 */
#include "ui/widgets/info_box_manager.h"

#include "app/brisdal_sim.h"
#include "dialogs/audio/audio_manager.h"
#include "dialogs/dialog_manager.h"
#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "foundation/user_message_provider.h"
#include "ui/widgets/i_dialog_panel.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<InfoBoxManager>("Core.InfoBoxManager");
  return true;
}();

}  // namespace

void InfoBoxManager::Awake() {
  if (BrisdalSim* hub = BrisdalSim::Instance()) hub->SetInfoBoxManager(this);
}

void InfoBoxManager::Clear() {
  engine::Debug::Log("Clearing message boxes!", this);
  // Emptying the text is enough: ShownText then returns an empty string even while shownUntil_
  // still lies ahead.
  shownText_.clear();
  if (Utilities::UserMessageProvider::Exists())
    Utilities::UserMessageProvider::Instance().StopAllMessages();
  if (Dialogs::DialogManager::Exists()) {
    if (Gui::IDialogPanel* panel = Dialogs::DialogManager::Instance().DialogPanel()) {
      panel->HideFeedback(true);
    }
  }
  KillNarrator();
}

std::string InfoBoxManager::ShownText() const {
  // The end time itself is already outside: a bubble made at 5 s has shownUntil_ = 15, so it is
  // returned at 14.9 s and no longer at 15 s.
  return engine::Time::time() < shownUntil_ ? shownText_ : std::string();
}

void InfoBoxManager::KillNarrator() {
  if (AudioManager::Exists() && AudioManager::Instance().IsPlayingNarrator()) {
    AudioManager::Instance().FadeOutNarrator();
  }
}

void InfoBoxManager::CreateInfoBubble(const std::string& text) {
  if (text.empty()) return;
  shownText_ = text;
  shownUntil_ = engine::Time::time() + kInfoBubbleSeconds;
  // Comes before the panel lookup, so the sound plays even when the text can only be logged.
  AudioManager::Instance().PlayInfobox(1);
  Gui::IDialogPanel* panel = Dialogs::DialogManager::Instance().DialogPanel();
  if (!panel) {
    engine::Debug::LogWarning("No dialog view to show the info bubble in: " + text, this);
    return;
  }
  panel->ShowFeedback(text, kInfoBubbleSeconds);
}

}  // namespace Core
