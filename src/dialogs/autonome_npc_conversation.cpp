/*
 * Plays a dialog between characters without the learner's input, following the first child of each
 * node. PlayFromStart picks the first node and PlayNode voices it, announces it and shows it;
 * Update waits until the phrase is over, then moves to the next node or ends. Voices arrive
 * through callbacks that may come late, so each request carries the value of clipRequest_ and is
 * ignored once that number has moved on. In step mode playing_ drops after each line, and
 * ContinueDialog raises it again for the next.
 */
#include "dialogs/autonome_npc_conversation.h"

#include <any>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/message.h"
#include "characters/character.h"
#include "characters/lipsync_manager.h"
#include "dialogs/audio/audio_manager.h"
#include "dialogs/audio/i_audio_clip_provider.h"
#include "dialogs/dialog_cache.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/models/dialog.h"
#include "dialogs/models/dialog_node.h"
#include "engine/core/debug.h"
#include "engine/core/random.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "foundation/execute.h"
#include "foundation/i_deferred_execution.h"
#include "ui/panels/panel_supervisor.h"
#include "ui/widgets/i_dialog_panel.h"

namespace Core::Dialogs {

namespace {

using MessageSystem::Message;
using MessageSystem::ObjectArray;
using Utilities::Execute;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<AutonomeNpcConversation>("Core.Dialogs.AutonomeNpcConversation")
      .Field("audioSource", [](AutonomeNpcConversation& c, const nlohmann::json& j) {
        engine::SceneObject* object = j.is_null() ? nullptr : engine::SceneFile::ResolveRef(j);
        c.audioSource = object ? object->GetComponent<engine::AudioSource>() : nullptr;
      });
  return true;
}();

void Send(Message::Type type, MessageSystem::MessageData data) {
  DataCarrier::Instance().MessageBus().SendMessage(type, std::move(data));
}

// The first child is the only way on; a node without one ends the walk.
const std::shared_ptr<Models::DialogNode>* FirstChild(const Models::DialogNode* node) {
  // The pointer returned leads into the node's own Children, so it is valid only while that node
  // lives and its list stays unchanged.
  if (!node || node->Children.empty() || !node->Children.front()) return nullptr;
  return &node->Children.front();
}

}  // namespace

// Only the sound source is carried over. The dialog, the current node and any pending clip stay
// with the original, so two components never share one request.
AutonomeNpcConversation::AutonomeNpcConversation(const AutonomeNpcConversation& other)
    : engine::Component(other), audioSource(other.audioSource) {}

void AutonomeNpcConversation::PlayFromStart(const std::string& dialogName,
                                            const CharacterList& characters, bool useRootNodes,
                                            int specificNode, bool showInDialogPanel,
                                            bool signalMessageBus, bool stepMode, bool loopAtEnd,
                                            bool specialprogress) {
  dialogToPlay_ = DialogCache::GetDialog(dialogName);
  dialogCharacters_.assign(characters.begin(), characters.end());
  showInDialogPanel_ = showInDialogPanel;
  signalMessageBus_ = signalMessageBus;
  stepMode_ = stepMode;
  loopAtEnd_ = loopAtEnd;
  specialProgress_ = specialprogress;
  previousNode_.reset();
  nodeToPlay_.reset();

  NodePtr first;
  if (dialogToPlay_) {
    const Models::Dialog::NodeList& roots = dialogToPlay_->Roots;
    const int rootCount = static_cast<int>(roots.size());
    if (!useRootNodes) {
      // Here specificNode is a node id; with root nodes it is an index into Roots, and -1 draws a
      // root at random. With three roots, 0 to 2 are accepted and 3 leaves first null, which ends
      // in the error below.
      first = dialogToPlay_->GetNodeForId(specificNode, true);
    } else if (specificNode == -1 && rootCount > 0) {
      first = roots[static_cast<std::size_t>(engine::Random::Range(0, rootCount))];
    } else if (specificNode >= 0 && specificNode < rootCount) {
      first = roots[static_cast<std::size_t>(specificNode)];
    }
  }
  if (!first) {
    // The old conversation is replaced all the same: nothing of it may go on.
    playing_ = false;
    DropPendingClip();
    engine::Debug::LogError(
        dialogToPlay_ ? "NPC conversation: dialog \"" + dialogName + "\" has no " +
                            (useRootNodes ? "root " : "node ") + std::to_string(specificNode)
                      : "NPC conversation: no dialog named \"" + dialogName + "\"",
        &Owner());
    return;
  }
  // Set before playing, because Update finds the next line from this node.
  nodeToPlay_ = first;
  PlayNode(first);
}

void AutonomeNpcConversation::ContinueDialog() {
  // Cuts off the current voice and keeps nodeToPlay_, so the next Update finds no phrase running
  // and goes on to the first child. In step mode, each call therefore brings one more line.
  StopDialog();
  playing_ = true;
}

void AutonomeNpcConversation::StopDialog() {
  playing_ = false;
  DropPendingClip();
  if (engine::AudioSource* source = audioSource.Get()) source->Stop();
  SignalEnd();
}

bool AutonomeNpcConversation::IsPlayingDialogPhrase() const {
  const engine::AudioSource* source = audioSource.Get();
  // A clip still on its way counts as playing; otherwise Update would leave the line before its
  // voice was heard.
  return isWaitingForClip_ || (source && source->isPlaying());
}

AutonomeNpcConversation::CharacterList AutonomeNpcConversation::DialogCharacters() const {
  CharacterList alive;
  for (const engine::Ref<Core::Character>& character : dialogCharacters_) {
    // Characters destroyed since the start are left out, so the list can be shorter than the one
    // passed in.
    if (Core::Character* c = character.Get()) alive.push_back(c);
  }
  return alive;
}

// Called for its side effect: a component without a source takes its fallback now.
void AutonomeNpcConversation::Start() { Source(); }

void AutonomeNpcConversation::Update() {
  if (!playing_) {
    // With special progress a conversation that is not playing still moves on by itself as long as
    // the next line is an NPC's. In step mode, NPC lines thus follow one another and the walk
    // halts before a player line.
    if (!specialProgress_) return;
    const NodePtr* next = FirstChild(nodeToPlay_.get());
    if (!next || (*next)->IsPlayer) return;
  }
  if (IsPlayingDialogPhrase() || !nodeToPlay_) return;

  if (const NodePtr* next = FirstChild(nodeToPlay_.get())) {
    // Also keeps the old node alive while next still points into its children.
    previousNode_ = nodeToPlay_;
    nodeToPlay_ = *next;
    PlayNode(nodeToPlay_);
    return;
  }
  // The current node is the last one here, so the last line repeats, not the whole dialog.
  if (loopAtEnd_) {
    PlayNode(nodeToPlay_);
    return;
  }
  // Lowered so that the end is signalled once: the following Update returns at its top.
  playing_ = false;
  SignalEnd();
  // The panel is shared with DialogManager, so it stays up while a dialog runs there.
  const bool runnerTalking = DialogManager::Exists() && DialogManager::Instance().IsInDialog();
  if (showInDialogPanel_ && !runnerTalking) {
    Gui::PanelSupervision::PanelSupervisor::Instance().HidePanel(kPanelName);
  }
}

void AutonomeNpcConversation::PlayNode(const NodePtr& node) {
  // Whatever voice of an earlier line is still on its way belongs to a line that is over.
  DropPendingClip();
  if (node->IsPlayer) {
    // Player lines have no character to animate, hence no lipsync. An NPC line whose speaker is
    // not among the characters gets no voice, but is still announced and shown.
    PlayDialogPhrase(node->GetAudioFilename(), nullptr);
  } else if (Core::Character* speaker = SpeakerFor(*node)) {
    PlayDialogPhrase(node->GetAudioFilename(), Core::LipsyncManager::Of(speaker));
  }
  if (signalMessageBus_) Send(Message::Type::DIALOG_NODE, node);
  if (showInDialogPanel_) {
    if (DialogManager::Exists()) {
      if (Gui::IDialogPanel* view = DialogManager::Instance().DialogPanel()) view->SetText(*node);
    }
    Gui::PanelSupervision::PanelSupervisor::Instance().ShowPanel(kPanelName);
    engine::Debug::Log(node->NPC.Name + ": " + node->GetPhrase());
  }
  playing_ = !stepMode_;
}

void AutonomeNpcConversation::PlayDialogPhrase(const std::string& clipName,
                                               Core::LipsyncManager* lipsync) {
  DropPendingClip();
  // Read after the drop above has raised the number, so this request is the current one until the
  // next drop.
  const int request = clipRequest_;
  // Must come before GetClip: a provider may call back before it returns, and setting the flag
  // afterwards would undo the false set by OnClipArrived and stall the conversation.
  isWaitingForClip_ = true;
  engine::Ref<AutonomeNpcConversation> self(this);
  engine::Ref<Core::LipsyncManager> lipsyncRef(lipsync);
  const bool accepted = BrisdalSim::AudioCollection().GetClip(
      clipName, [self, lipsyncRef, request](engine::AudioClipPtr clip) {
        if (AutonomeNpcConversation* conversation = self.Get()) {
          conversation->OnClipArrived(clip, lipsyncRef.Get(), request);
        }
      });
  // A refused request gets no callback, so the wait ends here, unless a newer request has begun
  // and owns the flag.
  if (!accepted && request == clipRequest_) isWaitingForClip_ = false;
}

void AutonomeNpcConversation::OnClipArrived(const engine::AudioClipPtr& clip,
                                            Core::LipsyncManager* lipsync, int request) {
  // A stop or a newer line since the request: this clip must not be heard.
  if (request != clipRequest_) return;
  engine::AudioSource* source = clip ? Source() : nullptr;
  if (!source) {
    if (clip) engine::Debug::LogError("NPC conversation: no sound source for " + clip->Name());
    // Ending the wait lets the conversation go on without this voice.
    isWaitingForClip_ = false;
    return;
  }
  source->SetClip(clip);
  source->SetTime(0);
  AudioManager::Instance().HandleFilterSet(AudioManager::FilterSet::None, source);
  if (lipsync) lipsync->StartLipsync(source);

  // Counted in unscaled time, so slowing or pausing the game does not stretch the wait. Past the
  // deadline Play is called whether or not the clip has loaded, so a stuck load cannot hold up the
  // dialog.
  const double deadline = engine::Time::unscaledTime() + kClipLoadWaitSeconds;
  engine::Ref<AutonomeNpcConversation> self(this);
  engine::Ref<engine::AudioSource> sourceRef(source);
  pendingClip_ = Execute::OnCondition(
      [clip, deadline] {
        return clip->LoadState() == engine::AudioDataLoadState::Loaded ||
               engine::Time::unscaledTime() >= deadline;
      },
      [self, sourceRef, request] {
        AutonomeNpcConversation* conversation = self.Get();
        // Checked again, since a stop or a newer line may have come while the clip was loading.
        if (!conversation || request != conversation->clipRequest_) return;
        if (engine::AudioSource* playing = sourceRef.Get()) playing->Play();
        // Cleared after Play, so that IsPlayingDialogPhrase does not report a gap between waiting
        // and sounding.
        conversation->isWaitingForClip_ = false;
      });
}

void AutonomeNpcConversation::DropPendingClip() {
  // Makes every earlier callback stale: if request 4 is out, the number becomes 5 and a clip
  // arriving for 4 is dropped. This covers downloads that cannot be cancelled here; Cancel below
  // covers the wait for loading.
  ++clipRequest_;
  isWaitingForClip_ = false;
  if (pendingClip_ && !pendingClip_->HasExecuted()) pendingClip_->Cancel();
  pendingClip_.reset();
}

void AutonomeNpcConversation::SignalEnd() {
  if (!signalMessageBus_) return;
  // The first slot holds the dialog's name, or nothing when no dialog was found; the other two are
  // left empty.
  Send(Message::Type::DIALOG_END,
       ObjectArray{dialogToPlay_ ? std::any(dialogToPlay_->Name) : std::any(), std::any(),
                   std::any()});
}

Core::Character* AutonomeNpcConversation::SpeakerFor(const Models::DialogNode& node) const {
  for (const engine::Ref<Core::Character>& character : dialogCharacters_) {
    Core::Character* c = character.Get();
    // The node names its speaker by archetype; with two characters of the same archetype the first
    // in the list speaks.
    if (c && c->Archetype() == node.NPC.Name) return c;
  }
  return nullptr;
}

engine::AudioSource* AutonomeNpcConversation::Source() {
  if (!audioSource) {
    engine::Debug::LogWarning("No AudioSource set. Assigning dialogchannel from audiomanager",
                              &Owner());
    const std::vector<engine::AudioSource*> channels = AudioManager::Instance().Sources();
    // The fallback is stored, so later calls reuse it. With no channels it stays null, and callers
    // must handle that.
    audioSource = channels.empty() ? nullptr : channels.front();
  }
  return audioSource.Get();
}

}  // namespace Core::Dialogs
