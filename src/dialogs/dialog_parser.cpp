/*
 * Runs a conversation between a player and a list of characters and applies the effects of each
 * dialog node. Start stores the cast, player and dialog, then either picks up the frame kept on a
 * lone character or builds a new one, and Update drives that frame. ProcessFor turns one node into
 * bus messages, voice, scores, tag changes and feedback. Those steps read CurrentNpc and
 * CurrentPlayer, so the speaker must be set before a node is processed. PauseDialog leaves the
 * frame on the characters for a later Start, while EndDialog takes it off them.
 */
#include "dialogs/dialog_parser.h"

#include <nlohmann/json.hpp>

#include "app/brisdal_sim.h"
#include "app/c.h"
#include "app/data_carrier.h"
#include "app/js_mediator.h"
#include "app/settings.h"
#include "app/string_extensions.h"
#include "backend/playthroughs/analytics.h"
#include "characters/ai_agent.h"
#include "characters/character.h"
#include "characters/lipsync_manager.h"
#include "dialogs/dialog_frame.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/i_dialog_player.h"
#include "dialogs/models/dialog.h"
#include "dialogs/models/dialog_node.h"
#include "dialogs/storyline.h"
#include "engine/core/debug.h"
#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "ui/widgets/i_dialog_panel.h"

namespace Core::Dialogs {

namespace {

using MessageSystem::Message;
using MessageSystem::ObjectArray;
using SE = Extension::StringExtensions;
namespace X = Extension;

void Send(Message::Type type, MessageSystem::MessageData data) {
  DataCarrier::Instance().MessageBus().SendMessage(type, std::move(data));
}

// Dialog names travel as text; a missing dialog as an empty payload.
std::any NameOrNull(const std::shared_ptr<Models::Dialog>& dialog) {
  return dialog ? std::any(dialog->Name) : std::any();
}

// Gives null for a null character or one without an owner, so callers test the result before they
// touch the agent.
Core::AIAgent* AgentOf(const Core::Character* npc) {
  return npc && npc->HasOwner() ? npc->Owner().GetComponent<Core::AIAgent>() : nullptr;
}

std::string Archetype(const Core::Character* npc) { return npc ? npc->Archetype() : std::string(); }

std::string DialogLabel(const Models::Dialog& dialog) {
  return std::to_string(dialog.Id) + ":" + dialog.Name;
}

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// The rule word of a tag such as "addtag:Trusted" is the text before its first ":". Rules match
// it exactly: matching anywhere in the text would let a game tag or a mindset tag that merely
// contains a rule word (say "badtag" or "reloadtag:x") change the NPC's tags.
std::string_view TagKeyword(const std::string& tag) {
  const auto colon = tag.find(':');
  // With no colon the count is npos and the whole tag is the keyword. The view points into the
  // caller's string, which must outlive it.
  return std::string_view(tag).substr(0, colon);
}

// Searches from the beginning after every removal, so a match formed by an erase goes too: taking
// "npc:" out of "npnpc:c:x" leaves "npc:x", then "x". The part must not be empty, since an empty
// part is found at 0 forever and the loop would not end.
void EraseAll(std::string& text, std::string_view part) {
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part)) {
    text.erase(at, part.size());
  }
}

const Settings& CurrentSettings() { return Settings::Instance(); }

}  // namespace

// The two timing values are copied once here; a later change in the settings does not reach a
// parser that already exists.
DialogParser::DialogParser(DialogManager* manager) : manager_(manager) {
  const Settings& settings = CurrentSettings();
  MinDisplayWaitTime = settings.minNPCDialogBoxDisplayWaitTime;
  WaitOnSelectionBox = settings.dialogSelectionBoxDelay;
}

Gui::IDialogPanel* DialogParser::View() const {
  return manager_ ? manager_->DialogPanel() : nullptr;
}

// Without a manager, group conversation is assumed, which makes SetCurrentNpcTo search by
// archetype.
bool DialogParser::SupportGroupConversation() const {
  return manager_ ? manager_->SupportGroupConversation() : true;
}

// Returns false only for a null dialog, and then the previous cast, player and branch stay
// untouched. A true result does not promise an open conversation, because a new frame with nothing
// to show is ended before the return. Player, manager, view and single cast entries may all be
// null.
bool DialogParser::Start(std::shared_ptr<Models::Dialog> dialog, IDialogPlayer* player,
                         const std::vector<Core::Character*>& npcs,
                         AudioManager::FilterSet filter) {
  if (!dialog) {
    engine::Debug::LogError("Error: couldn't start dialog (branch is null)!");
    return false;
  }
  Npcs.assign(npcs.begin(), npcs.end());

  if (!dialog->Roots.empty() && dialog->Roots.front()->HasTag("skip_node", false)) {
    // Deliberately in the shared model: later starts begin at the new first root.
    auto children = dialog->Roots.front()->Children;
    // The children were copied out first because replacing Roots can release the front node that
    // holds them.
    dialog->Roots = std::move(children);
  }

  DialogBranch = dialog;
  CurrentPlayer = player;
  FilterSet = filter;
  if (player) player->StartDialog(npcs);

  Gui::IDialogPanel* view = View();
  if (!view) {
    engine::Debug::LogWarning("Dialog '" + dialog->Name +
                              "' starts without a dialog view; nothing is shown.");
  }

  // Only a one-to-one start can resume. With two or more characters a new frame is built even if
  // one of them still holds a paused one.
  Core::Character* single = npcs.size() == 1 ? npcs.front() : nullptr;
  if (single && single->CurrentDialogFrame) {
    const std::shared_ptr<Dialogs::DialogFrame> frame = single->CurrentDialogFrame;
    const std::string label = frame->Branch ? DialogLabel(*frame->Branch) : std::string(":");
    engine::Debug::Log(SE::C(SE::B("RESUME DIALOG: "), X::C::ForestGreen) + label);
    // Listeners read the payload by position: the character is in slot 1 here and in DIALOG_START,
    // but in slot 2 in the pause and end messages. The empty first slot keeps that place.
    Send(Message::Type::DIALOG_RESUME,
         ObjectArray{std::any(), std::any(static_cast<Core::Character*>(single))});
    if (view) view->ResumeDialog(single->Archetype());
    CurrentNpc = single;
    frame->DoResume();
    if (Core::AIAgent* agent = AgentOf(single)) {
      engine::Debug::Log("DialogParser prevents movement while in dialog");
      agent->StopMoving();
      agent->PauseBrain();
    }
    frame->Parser = this;
    DialogFrame = frame;
    return true;
  }

  engine::Debug::Log(SE::C(SE::B("START DIALOG: "), X::C::Green) + DialogLabel(*dialog));
  // Counts fresh starts only; the resume path has returned before this.
  ++dialog->SelectedCount;
  Core::Character* first = npcs.empty() ? nullptr : npcs.front();
  Send(Message::Type::DIALOG_START, ObjectArray{std::any(dialog), std::any(first)});
  if (view) view->StartDialog(Archetype(first));
  // The frame is current before its first step is built, so a first step that ends the
  // conversation at once leaves it ended rather than half open.
  auto frame = std::make_shared<Dialogs::DialogFrame>(*this, dialog);
  frame->FilterSet = filter;
  DialogFrame = frame;
  // All participants share one frame. This link is what a later Start with one of them alone
  // finds, and what makes it resume instead of starting over.
  for (Core::Character* npc : npcs) {
    if (npc) npc->CurrentDialogFrame = frame;
  }
  frame->ShowFirstStep();
  // If the first step already ended the conversation, DialogFrame is null by now and this call
  // does nothing.
  EndIfNothingToShow();
  return true;
}

// A stalled frame goes through the full EndDialog, so player, view and characters are released
// just as at a normal end.
void DialogParser::EndIfNothingToShow() {
  if (!DialogFrame || !DialogFrame->IsStalled()) return;
  engine::Debug::LogWarning(
      "Dialog '" + (DialogBranch ? DialogBranch->Name : std::string()) + "' has no step to show" +
      (DialogFrame->ErrorMessage.empty() ? std::string() : " (" + DialogFrame->ErrorMessage + ")") +
      "; ending it.");
  EndDialog();
}

// Detaches the parser but leaves CurrentDialogFrame set on the characters, since Start needs it to
// resume. DialogBranch is kept as well.
void DialogParser::PauseDialog() {
  if (DialogBranch) {
    engine::Debug::Log(SE::C(SE::B("PAUSE DIALOG: "), X::C::DodgerBlue) +
                       DialogLabel(*DialogBranch));
  }
  // Sent before CurrentNpc is cleared below, otherwise the message would carry a null character.
  Send(Message::Type::DIALOG_PAUSE,
       ObjectArray{NameOrNull(DialogBranch), std::any(), std::any(CurrentNpc.Get())});
  if (AudioManager::Exists()) AudioManager::Instance().StopDialogPhrase();
  if (CurrentPlayer) CurrentPlayer->EndDialog();
  CurrentNpc = nullptr;
  if (Gui::IDialogPanel* view = View()) view->PauseDialog();
  if (DialogFrame) {
    DialogFrame->Pause();
    DialogFrame = nullptr;
  }
}

// Closes the conversation for everyone: message, audio, player and view first, then each character
// still alive, and the frame last. It may be called with no frame open; the other steps still run.
void DialogParser::EndDialog() {
  engine::Debug::Log("END DIALOG IN PARSER: " + Archetype(CurrentNpc.Get()));
  Send(Message::Type::DIALOG_END,
       ObjectArray{NameOrNull(DialogBranch), std::any(), std::any(CurrentNpc.Get())});
  if (AudioManager::Exists()) AudioManager::Instance().StopDialogPhrase();
  if (CurrentPlayer) CurrentPlayer->EndDialog();
  if (Gui::IDialogPanel* view = View()) view->EndDialog();
  CurrentNpc = nullptr;
  for (const engine::Ref<Core::Character>& ref : Npcs) {
    Core::Character* npc = ref.Get();
    if (!npc) continue;
    npc->AddOverwritingTag("HadTalk");
    // Repeats until RemoveTag returns false, so a tag held more than once is removed completely.
    while (npc->RemoveTag("Talking")) {
    }
    // Without this reset the next one-to-one Start would take the resume path into a finished
    // frame.
    npc->CurrentDialogFrame.reset();
    if (Core::AIAgent* agent = AgentOf(npc)) agent->ResumeBrain();
  }
  if (DialogFrame) {
    // Keep the frame alive until this call returns: it may be the caller.
    const std::shared_ptr<Dialogs::DialogFrame> frame = std::move(DialogFrame);
    // The move has already emptied the member, so IsInDialog is false while Close runs.
    frame->Close();
  }
}

void DialogParser::Update() {
  if (DialogFrame) {
    if (PauseNext) {
      // Hands over a pause requested by a "pause" tag. The request waits until an Update finds a
      // frame, and is then cleared so that one tag causes one handover.
      DialogFrame->DoPauseAfterEnd = true;
      PauseNext = false;
    }
    // The local copy keeps the frame alive if its own Update ends or pauses the conversation and
    // clears the member.
    const std::shared_ptr<Dialogs::DialogFrame> frame = DialogFrame;
    frame->Update();
  }
  // Fast mode is a developer key: only while the storyline runs under test.
  const Storyline* storyline = Storyline::HubStoryline();
  if (engine::Input::GetKeyDown(engine::KeyCode::Home) && storyline && storyline->UnderTest) {
    FastDialogs = !FastDialogs;
    engine::Debug::Log(std::string(kFullName) +
                       ".FastDialogs = " + (FastDialogs ? "True" : "False"));
  }
}

// In group mode the first living character with the archetype becomes current, and no match leaves
// CurrentNpc null. Otherwise the name is ignored and the first of the cast is used, or null for an
// empty cast.
void DialogParser::SetCurrentNpcTo(const std::string& npcArchetype) {
  if (SupportGroupConversation()) {
    CurrentNpc = nullptr;
    for (const engine::Ref<Core::Character>& ref : Npcs) {
      Core::Character* npc = ref.Get();
      if (npc && npc->Archetype() == npcArchetype) {
        CurrentNpc = npc;
        return;
      }
    }
    return;
  }
  CurrentNpc = Npcs.empty() ? nullptr : Npcs.front().Get();
}

void DialogParser::ForceTagForNPC(const std::string& cmd) {
  if (Core::Character* npc = CurrentNpc.Get()) npc->ProcessTag(cmd);
}

void DialogParser::FinishConversation() {
  if (!DialogFrame) return;
  const std::shared_ptr<Dialogs::DialogFrame> frame = std::move(DialogFrame);
  frame->Close();
}

// Calls the handlers in order and gives NO_OPERATION when there are none. A later handler that
// returns NO_OPERATION replaces an earlier answer. Handlers must not add or remove entries here,
// as that can invalidate the running loop.
NODE_HANDLE DialogParser::FireNodeFrameCreated(NodeFrame& nf) {
  NODE_HANDLE answer = NODE_HANDLE::NO_OPERATION;
  for (const NodeFrameCreatedHandler& handler : NodeFrameCreated) {
    if (handler) answer = handler(nf);
  }
  return answer;
}

void DialogParser::FireSelectNodeFrameSelection(const NodePtr& selected) {
  // With no listener registered the method stops here, so the analytics call and the log line
  // below are skipped too.
  if (SelectNodeFrameSelection.empty()) return;
  for (const SelectionHandler& handler : SelectNodeFrameSelection) {
    // Listeners also receive a null selection; only the reporting after the loop needs a real
    // node.
    if (handler) handler(selected);
  }
  if (!selected) return;
  Backend::Analytics::SendSelectedNode(*selected);
  // A diagnostic of every choice: an ordinary log line, not an error.
  nlohmann::ordered_json scores = nlohmann::ordered_json::array();
  for (const Models::DialogScore& score : selected->Scores) {
    scores.push_back({{"Name", score.Name}, {"Value", score.Value}});
  }
  // The ordered JSON type keeps the keys in the order written here, where the default one would
  // sort them.
  const nlohmann::ordered_json node = {{"Id", selected->Id},
                                       {"IsPlayer", selected->IsPlayer},
                                       {"NPC", selected->NPC.Name},
                                       {"Scores", scores}};
  engine::Debug::Log(node.dump());
}

// ---- Node processing.

bool DialogParser::ProcessFor(const NodePtr& dialogNode) {
  // Stored before anything else because PlayDialogPhrase takes its node from this member. A null
  // node clears it.
  currentDialogNode = dialogNode;
  if (!dialogNode) return false;
  Send(Message::Type::DIALOG_NODE, dialogNode);
  const Settings& settings = CurrentSettings();
  if ((!dialogNode->IsPlayer && settings.NpcsHaveVoices) || settings.PlayerHasVoice) {
    PlayDialogPhrase(0.0f);
  }
  // Scores come before the tags, so they count even for a node whose tags make this method return
  // false.
  ParseScoreFor(*dialogNode);
  if (!ProcessTagsFor(dialogNode)) return false;
  HandleFeedbackFor(*dialogNode);
  return true;
}

// Plays the current node's phrase with the lipsync and phone setting of whoever speaks, player or
// character. It overwrites FilterSet, including the value given to Start. The start-talk message
// goes out even when there is no audio manager.
void DialogParser::PlayDialogPhrase(float startTime) {
  if (!currentDialogNode) return;
  Core::LipsyncManager* lipsync = nullptr;
  bool phoneFilter = false;
  const bool audio = AudioManager::Exists();
  if (currentDialogNode->IsPlayer) {
    lipsync = CurrentPlayer ? CurrentPlayer->Lipsync() : nullptr;
    phoneFilter = audio && AudioManager::Instance().UsePhoneFilterforPlayer();
  } else {
    lipsync = Core::LipsyncManager::Of(CurrentNpc.Get());
    phoneFilter = audio && AudioManager::Instance().UsePhoneFilterforNpc();
  }
  FilterSet = phoneFilter ? AudioManager::FilterSet::Telephone : AudioManager::FilterSet::None;
  if (audio) {
    AudioManager::Instance().PlayDialogPhrase(currentDialogNode->GetAudioFilename(), FilterSet,
                                              startTime, lipsync);
  }
  Send(Message::Type::DIALOG_NPC_START_TALK, std::any(CurrentNpc.Get()));
}

void DialogParser::ParseScoreFor(const Models::DialogNode& dialogNode) {
  for (const Models::DialogScore& score : dialogNode.Scores) ParseScore(score.Name, score.Value);
}

// Applies company rules, then routes the score. A "loss" of 3 becomes "losses" of -30 under the
// first rule and -3 under the second, and "sales" of 2 becomes 10 under the third. A missing
// company name counts as empty and matches no rule. Scaling comes first, but a type such as
// "npc:sales" is not scaled, because the rules compare the whole text.
void DialogParser::ParseScore(std::string type, int value) {
  const std::string company = JSMediator::CompanyName().value_or(std::string());
  if (type == "loss" && company == "holvane") {
    value *= -10;
    type = "losses";
  }
  if (type == "loss" && company == "holvane_v2") {
    value = -value;
    type = "losses";
  }
  if (type == "sales" && company == "holvane") value *= 5;
  if (Contains(type, "npc:")) {
    // NPC scores never reach the player: they count in the character's own bag, or nowhere.
    if (Core::AIAgent* agent = AgentOf(CurrentNpc.Get())) {
      std::string property = type;
      EraseAll(property, "npc:");
      agent->Properties().ModifyProperty(property, value);
    }
    return;
  }
  if (Contains(type, "player:")) return;
  if (!CurrentPlayer) return;
  // The origin is passed as the position when there is no current character or it has no head
  // object.
  engine::Vector3 position(0.0f);
  if (Core::Character* npc = CurrentNpc.Get()) {
    if (engine::SceneObject* head = npc->head.Get()) position = head->GetTransform().position();
  }
  CurrentPlayer->GiveScore(type, value, position);
}

// Works through every tag even after one has set the result to false, so tags behind a reflection
// or interaction tag still take effect. Some rules compare the whole name, others only the word
// before the first colon.
bool DialogParser::ProcessTagsFor(const NodePtr& dialogNode) {
  Backend::Analytics::SendSelectedNode(*dialogNode);
  bool result = true;
  for (const Models::DialogTag& tag : dialogNode->Tags) {
    const std::string& name = tag.Name;
    engine::Debug::Log("PROCESS DIALOG TAG: " + name);
    // Read anew for each tag, so a change of CurrentNpc made while an earlier tag was handled
    // applies to the next.
    Core::Character* npc = CurrentNpc.Get();
    const std::string_view keyword = TagKeyword(name);
    if (name == "reflection_node") {
      engine::Debug::Log("Reached " + SE::B(SE::C("reflection node", X::C::SkyBlue)) +
                         " in dialog!");
      result = false;
    } else if (name == "tracked_node") {
      Send(Message::Type::TRACKED_NODE, dialogNode);
    } else if (name == "pause") {
      // With HandlePause off the tag is still consumed here and does not reach the general branch
      // below.
      if (HandlePause) PauseNext = true;
    } else if (keyword == "addplayertag") {
      const std::string sub = GetSubTag(name);
      if (CurrentPlayer) CurrentPlayer->PlayerModel().AddOverwritingTag(sub);
      // Sent even without a player, so listeners can't take it as proof that a player model holds
      // the tag.
      Send(Message::Type::PLAYER_TAG_ADDED, ObjectArray{std::any(sub)});
    } else if (keyword == "removeplayertag") {
      if (CurrentPlayer) CurrentPlayer->PlayerModel().RemoveTag(GetSubTag(name));
    } else if (keyword == "addtag" && npc) {
      const std::string sub = GetSubTag(name);
      npc->AddOverwritingTag(sub);
      Send(Message::Type::NPC_TAG_ADDED, ObjectArray{std::any(sub)});
    } else if (keyword == "removetag" && npc) {
      npc->RemoveTag(GetSubTag(name));
    } else if (keyword == "interaction_node") {
      Send(Message::Type::DIALOG_TAG_INTERACTION,
           ObjectArray{std::any(name), std::any(dialogNode)});
      result = false;
    } else if (name.empty()) {
    } else {
      // Takes whatever no rule above claimed, including "addtag" and "removetag" when there is no
      // current character; those are then only logged and broadcast.
      engine::Debug::Log("Tag: " + name + " found in parser");
      Send(Message::Type::DIALOG_TAG, name);
      if (npc) npc->ProcessTag(name);
    }
  }
  return result;
}

void DialogParser::HandleFeedbackFor(const Models::DialogNode& node) {
  const Models::LanguageSpecification* spec = node.GetLanguageSpecification();
  if (!spec) return;
  // Skips feedback that is empty or only whitespace, so no blank message is shown.
  if (spec->Feedback.find_first_not_of(" \t\r\n\f\v") == std::string::npos) return;
  if (Gui::IDialogPanel* view = View()) view->ShowFeedback(spec->Feedback, 10.0f);
}

// Cuts at the last colon, while TagKeyword cuts at the first: "addtag:a:b" has the keyword
// "addtag" and the sub tag "b". Without a colon the whole tag comes back, and a trailing colon
// gives an empty string.
std::string DialogParser::GetSubTag(const std::string& tag) {
  const auto colon = tag.rfind(':');
  return colon == std::string::npos ? tag : tag.substr(colon + 1);
}

}  // namespace Core::Dialogs
