/*
 * Runs the reflection window, from filling its observable texts to giving control back to the
 * player. SetFeedbackNode and ShowReflection fill the texts, freeze the player, show the panel and
 * tell the storyline; SpawnAdvancedFeedbackWindow does the same but leaves the panel to its
 * caller. The control and cursor state found at opening is stored in members, and Close puts it
 * back. Update may call Close itself when clicking anywhere is enabled and the reading time has
 * passed.
 */
#include "dialogs/advanced_dialog_feedback.h"

#include "app/brisdal_sim.h"
#include "dialogs/models/dialog_node.h"
#include "dialogs/storyline.h"
#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "foundation/texts.h"
#include "ui/panels/panel_supervisor.h"
#include "ui/widgets/gui_manager.h"

namespace Core {

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<AdvancedDialogFeedback>("Core.AdvancedDialogFeedback")
      .Field("minimumReadTime", &AdvancedDialogFeedback::minimumReadTime)
      .Field("closeByClickingAnywhere", &AdvancedDialogFeedback::closeByClickingAnywhere);
  return true;
}();

// Authors write line breaks as a backslash and "n".
std::string WithLineBreaks(std::string text) {
  // The search resumes one past the inserted break, because two characters have become one. In
  // "a\nb" as typed by an author, the match at 1 is replaced and the search goes on at 2.
  for (auto at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) {
    text.replace(at, 2, "\n");
  }
  return text;
}

// Without a text service the token itself is shown, so the window still has something to display.
std::string TextOf(const std::string& token) {
  return Utilities::Texts::Exists() ? Utilities::Texts::Instance().GetText(token) : token;
}

}  // namespace

void AdvancedDialogFeedback::Start() {
  if (BrisdalSim* hub = BrisdalSim::Instance()) hub->SetAdvancedDialogFeedback(this);
  IsShowing = false;
  HasRead = true;
}

void AdvancedDialogFeedback::OnDestroy() {
  BrisdalSim* hub = BrisdalSim::Instance();
  // The hub is cleared only while it still points here; a component that registered later keeps
  // its place.
  if (hub && hub->AdvancedDialogFeedback().Get() == this) hub->SetAdvancedDialogFeedback(nullptr);
}

void AdvancedDialogFeedback::SetFeedbackNode(std::shared_ptr<Dialogs::Models::DialogNode> node) {
  feedbackNode_ = std::move(node);
  const Dialogs::Models::LanguageSpecification* spec =
      feedbackNode_ ? feedbackNode_->GetLanguageSpecification() : nullptr;
  // A null node gives an empty phrase, and a missing specification gives empty feedback, so no
  // text of an earlier reflection stays visible.
  SetPhrase(WithLineBreaks(feedbackNode_ ? feedbackNode_->GetPhrase() : std::string()));
  SetFeedback(spec && !spec->Feedback.empty() ? WithLineBreaks(spec->Feedback) : std::string());
  FreezePlayer();
  ShowPanel();
  HasRead = false;
  TellStoryline(true);
  IsShowing = true;
  StampShown();
}

void AdvancedDialogFeedback::ShowReflection(const std::string& text) {
  // The null image also clears the picture and HasImage left by an earlier reflection.
  ShowReflection(text, nullptr);
}

void AdvancedDialogFeedback::ShowReflection(const std::string& text, engine::SpritePtr image) {
  SetPhrase(text);
  SetHasImage(image != nullptr);
  SetImage(image);
  IsShowing = true;
  ShowPanel();
  TellStoryline(true);
  StampShown();
  HasRead = false;
  FreezePlayer();
}

void AdvancedDialogFeedback::SpawnAdvancedFeedbackWindow(const std::string& phrase,
                                                         const std::string& feedback) {
  SetPhrase(TextOf(phrase));
  SetFeedback(TextOf(feedback));
  HasRead = false;
  // Set whatever the player's state was, unlike in FreezePlayer, so Close will have an existing
  // player ignore navigation after this window.
  giveBackControl_ = true;
  TellStoryline(true);
  if (Dialogs::IDialogPlayer* player = Dialogs::IDialogPlayer::Instance()) {
    stateBeforePause_ = player->GetControlState();
    cursorFreeBeforePause_ = engine::Cursor::lockState() != engine::CursorLockMode::Locked;
    player->SetControlState(Dialogs::IDialogPlayer::ControlState::FREEZE);
    player->FreeCursor(true);
  }
  IsShowing = true;
  StampShown();
}

void AdvancedDialogFeedback::FreezePlayer() {
  Dialogs::IDialogPlayer* player = Dialogs::IDialogPlayer::Instance();
  if (!player) return;
  using State = Dialogs::IDialogPlayer::ControlState;
  // The state must be read before FREEZE is set below, otherwise Close would restore the freeze
  // instead of the learner's control.
  stateBeforePause_ = player->GetControlState();
  giveBackControl_ = stateBeforePause_ == State::PLAYER_CONTROLLER ||
                     stateBeforePause_ == State::NAV_MESH_CONTROLLER;
  cursorFreeBeforePause_ = engine::Cursor::lockState() != engine::CursorLockMode::Locked;
  player->SetControlState(State::FREEZE);
  player->FreeCursor(true);
}

void AdvancedDialogFeedback::Close() {
  feedbackNode_.reset();
  IsShowing = false;
  HasRead = true;
  HidePanel();
  if (Dialogs::IDialogPlayer* player = Dialogs::IDialogPlayer::Instance()) {
    player->SetControlState(stateBeforePause_);
    player->FreeCursor(cursorFreeBeforePause_);
    // The state is read after it was restored. A player who was in FREEZE before the window opened
    // through FreezePlayer meets neither condition, so navigation is left alone.
    if (giveBackControl_ ||
        player->GetControlState() == Dialogs::IDialogPlayer::ControlState::PLAYER_CONTROLLER) {
      player->IgnoreNavigationUntilInteractionComplete();
    }
  }
  TellStoryline(false);
}

void AdvancedDialogFeedback::TellStoryline(bool show) {
  if (Storyline* storyline = Storyline::HubStoryline()) storyline->ShowReflection(show);
}

void AdvancedDialogFeedback::Update() {
  if (!closeByClickingAnywhere) return;
  // With time stopped the elapsed time would stay where it is and the window could not be clicked
  // away, so the wait is skipped then. Otherwise a window shown at 10.0 with a minimum of 1.0
  // still ignores clicks at exactly 11.0 and accepts them after that.
  if (engine::Time::timeScale() != 0.0f &&
      engine::Time::time() - showTimeStamp_ <= static_cast<double>(minimumReadTime)) {
    return;
  }
  if (IsShowing && !HasRead &&
      (engine::Input::GetMouseButtonDown(0) || engine::Input::touchCount() > 0)) {
    Close();
  }
}

void AdvancedDialogFeedback::ShowPanel() {
  using Gui::PanelSupervision::PanelSupervisor;
  // The panel supervisor takes precedence and the hub's GUI manager is only the fallback.
  // HidePanel must choose in the same order, so that the panel is closed by whichever opened it.
  if (PanelSupervisor::Exists()) {
    PanelSupervisor::Instance().ShowPanel(kPanelName);
  } else if (BrisdalSim* hub = BrisdalSim::Instance(); hub && hub->GUIManager()) {
    hub->GUIManager()->ShowGUI(kPanelName);
  }
}

void AdvancedDialogFeedback::HidePanel() {
  using Gui::PanelSupervision::PanelSupervisor;
  if (PanelSupervisor::Exists()) {
    PanelSupervisor::Instance().HidePanel(kPanelName);
  } else if (BrisdalSim* hub = BrisdalSim::Instance(); hub && hub->GUIManager()) {
    hub->GUIManager()->HideGUI(kPanelName);
  }
}

void AdvancedDialogFeedback::StampShown() { showTimeStamp_ = engine::Time::time(); }

void AdvancedDialogFeedback::SetPhrase(const std::string& value) {
  phrase_.Set(this, value, PropertyChanged(), {});
}
void AdvancedDialogFeedback::SetFeedback(const std::string& value) {
  feedback_.Set(this, value, PropertyChanged(), {});
}
void AdvancedDialogFeedback::SetImage(const engine::SpritePtr& value) {
  image_.Set(this, value, PropertyChanged(), {});
}
void AdvancedDialogFeedback::SetExtraImage(const engine::SpritePtr& value) {
  extraImage_.Set(this, value, PropertyChanged(), {});
}
void AdvancedDialogFeedback::SetHasImage(bool value) {
  hasImage_.Set(this, value, PropertyChanged(), {});
}

}  // namespace Core
